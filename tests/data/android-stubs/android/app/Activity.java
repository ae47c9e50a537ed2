// Declarations only, as the Android SDK (API 36) and SDL 2.32 have them, for
// type-checking android/'s Java on a desktop JDK; nothing here runs.
package android.app;
import android.content.Context;
import android.os.Bundle;
import android.window.OnBackInvokedDispatcher;
public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) {}
    protected void onDestroy() {}
    public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] grantResults) {}
    public final void runOnUiThread(Runnable action) {}
    public final void requestPermissions(String[] permissions, int requestCode) {}
    public OnBackInvokedDispatcher getOnBackInvokedDispatcher() { return null; }
}
