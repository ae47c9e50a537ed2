package com.pebbleloom.snugglevale;

import android.net.Uri;
import android.view.View;
import android.view.ViewGroup;
import android.webkit.WebResourceRequest;
import android.webkit.WebSettings;
import android.webkit.WebView;
import android.webkit.WebViewClient;
import android.widget.RelativeLayout;

import org.libsdl.app.SDLActivity;

import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;

/**
 * The web views the game's WebView nodes stand for (the privacy page), laid over
 * SDL's surface at the rectangle the game gives. The game calls from its own
 * thread; every change to a view is made on the UI thread. A link the page asks
 * for never opens inside the view: it goes back to the game (nativeOpenLink),
 * which opens it outside only through its allowlist and, when it is on, the
 * grown-up gate.
 */
public final class WebViewBridge {
    private static final AtomicInteger nextId = new AtomicInteger(1);
    private static final Map<Integer, WebView> views = new HashMap<>(); // UI thread only
    private static final Map<Integer, String> pages = new HashMap<>(); // UI thread only

    private WebViewBridge() {}

    /** Hands a link the page asked for to the game (registered by the game's JNI_OnLoad). */
    private static native void nativeOpenLink(int view, String address);

    private static void onUiThread(Runnable change) {
        AppActivity activity = AppActivity.current();
        if (activity != null)
            activity.runOnUiThread(change);
    }

    /** Changes the view on the UI thread, if it is (still) there. */
    private static void withView(int id, Consumer<WebView> change) {
        onUiThread(() -> {
            WebView view = views.get(id);
            if (view != null)
                change.accept(view);
        });
    }

    @CalledFromNative
    public static int create() {
        final int id = nextId.getAndIncrement();
        onUiThread(() -> {
            AppActivity activity = AppActivity.current();
            ViewGroup layout = (ViewGroup) SDLActivity.getContentView();
            if (activity == null || layout == null)
                return;
            WebView view = new WebView(activity);
            WebSettings settings = view.getSettings();
            settings.setJavaScriptEnabled(false); // the privacy page is a document
            settings.setAllowFileAccess(false);
            settings.setAllowContentAccess(false);
            view.setWebViewClient(new LinksLeaveTheView(id));
            view.setVisibility(View.GONE);
            layout.addView(view, new RelativeLayout.LayoutParams(0, 0));
            views.put(id, view);
        });
        return id;
    }

    @CalledFromNative
    public static void loadUrl(int id, String address) {
        withView(id, view -> {
            pages.put(id, address);
            view.loadUrl(address);
        });
    }

    @CalledFromNative
    public static void setScalesPageToFit(int id, boolean scales) {
        withView(id, view -> {
            view.getSettings().setLoadWithOverviewMode(scales);
            view.getSettings().setUseWideViewPort(scales);
        });
    }

    @CalledFromNative
    public static void setVisible(int id, boolean visible) {
        withView(id, view -> view.setVisibility(visible ? View.VISIBLE : View.GONE));
    }

    /** The rectangle in the window's pixels, top left first. */
    @CalledFromNative
    public static void setRect(int id, int x, int y, int width, int height) {
        withView(id, view -> {
            RelativeLayout.LayoutParams place = new RelativeLayout.LayoutParams(width, height);
            place.leftMargin = x;
            place.topMargin = y;
            view.setLayoutParams(place);
        });
    }

    @CalledFromNative
    public static void remove(int id) {
        onUiThread(() -> {
            WebView view = views.remove(id);
            pages.remove(id);
            if (view == null)
                return;
            ((ViewGroup) view.getParent()).removeView(view);
            view.destroy();
        });
    }

    static void removeAll() {
        for (WebView view : views.values()) {
            if (view.getParent() != null)
                ((ViewGroup) view.getParent()).removeView(view);
            view.destroy();
        }
        views.clear();
        pages.clear();
    }

    /** Keeps the view on its page: a redirect on the page's own host is followed, anything else goes to the game. */
    private static final class LinksLeaveTheView extends WebViewClient {
        private final int id;

        LinksLeaveTheView(int id) {
            this.id = id;
        }

        @Override
        public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) {
            Uri target = request.getUrl();
            String page = pages.get(id);
            String pageHost = page == null ? null : Uri.parse(page).getHost();
            if (request.isRedirect() && pageHost != null && pageHost.equals(target.getHost())
                    && "https".equals(target.getScheme()))
                return false;
            if (request.hasGesture())
                nativeOpenLink(id, target.toString());
            return true;
        }
    }
}
