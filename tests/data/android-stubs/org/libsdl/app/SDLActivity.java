// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package org.libsdl.app;
public class SDLActivity extends android.app.Activity {
    public static boolean mBrokenLibraries = true;
    protected String[] getLibraries() { return null; }
    public static native void onNativeKeyDown(int keycode);
    public static native void onNativeKeyUp(int keycode);
    public static android.view.View getContentView() { return null; }
}
