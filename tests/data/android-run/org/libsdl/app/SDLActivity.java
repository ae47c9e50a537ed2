// A runnable stand-in of SDL 2.32's activity, as far as AppActivity uses it: its
// onCreate loads the libraries (or, as told, fails to) and sets mBrokenLibraries as
// SDL's does; the keys it is handed are recorded.
package org.libsdl.app;
public class SDLActivity extends android.app.Activity {
    public static boolean mBrokenLibraries = true;
    public static boolean librariesLoad = true;
    public static final StringBuilder keys = new StringBuilder();
    protected String[] getLibraries() { return null; }
    @Override
    protected void onCreate(android.os.Bundle savedInstanceState) {
        mBrokenLibraries = !librariesLoad;
    }
    public static void onNativeKeyDown(int keycode) { keys.append("down ").append(keycode).append(';'); }
    public static void onNativeKeyUp(int keycode) { keys.append("up ").append(keycode).append(';'); }
    public static android.view.View getContentView() { return null; }
}
