// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.view;
public abstract class ViewGroup extends View implements ViewParent {
    public ViewGroup(android.content.Context context) { super(context); }
    public void addView(View child, LayoutParams params) {}
    public void removeView(View view) {}
    public static class LayoutParams { public LayoutParams(int width, int height) {} }
    public static class MarginLayoutParams extends LayoutParams {
        public int leftMargin;
        public int topMargin;
        public MarginLayoutParams(int width, int height) { super(width, height); }
    }
}
