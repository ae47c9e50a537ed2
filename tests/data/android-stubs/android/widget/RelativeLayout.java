// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.widget;
import android.view.ViewGroup;
public class RelativeLayout extends ViewGroup {
    public RelativeLayout(android.content.Context context) { super(context); }
    public static class LayoutParams extends ViewGroup.MarginLayoutParams {
        public LayoutParams(int w, int h) { super(w, h); }
    }
}
