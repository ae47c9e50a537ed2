// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.view;
public class View {
    public static final int VISIBLE = 0;
    public static final int GONE = 8;
    public View(android.content.Context context) {}
    public void setVisibility(int visibility) {}
    public final ViewParent getParent() { return null; }
    public void setLayoutParams(ViewGroup.LayoutParams params) {}
}
