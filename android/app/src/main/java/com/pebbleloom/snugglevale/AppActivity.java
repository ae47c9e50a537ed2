package com.pebbleloom.snugglevale;

import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.KeyEvent;
import android.window.OnBackInvokedDispatcher;

import org.libsdl.app.SDLActivity;

/**
 * The host activity: SDL's activity runs the game (libmain.so); the static methods
 * below are what the game asks of its host. The advertisement calls are where an
 * advertisement network would be plugged in; none is part of this app, so they only
 * log the kind.
 */
public class AppActivity extends SDLActivity {
    static final String TAG = "Snugglevale";

    private static volatile AppActivity current;

    @Override
    protected String[] getLibraries() {
        // SDL2 must be a library of its own (SDL's Java side binds to it); the rest is in main.
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        // Without its libraries SDL shows its error dialog instead of the game, and
        // back must reach that dialog: there is no game to hand the key to.
        if (!mBrokenLibraries && Build.VERSION.SDK_INT >= 33)
            PredictiveBack.forwardToGame(this);
    }

    @Override
    protected void onDestroy() {
        WebViewBridge.removeAll();
        if (current == this)
            current = null;
        super.onDestroy();
    }

    @Override
    public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] results) {
        super.onRequestPermissionsResult(requestCode, permissions, results);
        PhotoGallery.onPermissionResult(this, requestCode, results);
    }

    static AppActivity current() {
        return current;
    }

    /**
     * From Android 16 on (apps targeting it), the back gesture no longer arrives as
     * KEYCODE_BACK: it is handed to SDL as that key, so the game's exit dialog opens.
     * Before that the callback is not called and SDL receives the key itself. A class
     * of its own, loaded only on Android 13 and later, where its types exist.
     */
    private static final class PredictiveBack {
        static void forwardToGame(AppActivity activity) {
            activity.getOnBackInvokedDispatcher().registerOnBackInvokedCallback(
                    OnBackInvokedDispatcher.PRIORITY_DEFAULT, () -> {
                        SDLActivity.onNativeKeyDown(KeyEvent.KEYCODE_BACK);
                        SDLActivity.onNativeKeyUp(KeyEvent.KEYCODE_BACK);
                    });
        }
    }

    @CalledFromNative
    public static void loadAd(int kind) {
        Log.i(TAG, "loadAd " + kind);
    }

    @CalledFromNative
    public static void showAd(int kind) {
        Log.i(TAG, "showAd " + kind);
    }

    @CalledFromNative
    public static void hideAd(int kind) {
        Log.i(TAG, "hideAd " + kind);
    }

    /**
     * Never a device identifier (a children's app, Play's Families policy): a random
     * id made for this installation, gone when the app's data is cleared.
     */
    @CalledFromNative
    public static String getUniqueID() {
        AppActivity activity = current;
        return activity == null ? "1234567890" : InstallationId.of(activity);
    }

    /** The dress-up photo, written by the game at `path`, goes into the gallery. */
    @CalledFromNative
    public static void savePhoto(String path) {
        AppActivity activity = current;
        if (activity != null)
            PhotoGallery.save(activity, path);
    }
}
