// A runnable stand-in of the Activity parts AppActivity uses (tests/data/android-run):
// its back dispatcher records what is registered.
package android.app;
import android.content.Context;
import android.os.Bundle;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;
import java.util.ArrayList;
import java.util.List;
public class Activity extends Context {
    public final List<OnBackInvokedCallback> backCallbacks = new ArrayList<>();
    protected void onCreate(Bundle savedInstanceState) {}
    protected void onDestroy() {}
    public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] grantResults) {}
    public final void runOnUiThread(Runnable action) { action.run(); }
    public final void requestPermissions(String[] permissions, int requestCode) {}
    public OnBackInvokedDispatcher getOnBackInvokedDispatcher() {
        return (priority, callback) -> backCallbacks.add(callback);
    }
}
