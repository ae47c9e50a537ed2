// AppActivity's back handling, run on a desktop JVM against stand-ins of the
// Android and SDL classes it uses (tests/data/android-run, over android-stubs).
package com.pebbleloom.snugglevale;

import android.os.Build;
import org.libsdl.app.SDLActivity;

public final class BackCallbackCheck {
    private static int failures = 0;

    private static void expect(boolean ok, String what) {
        if (!ok) {
            System.err.println("BackCallbackCheck: " + what);
            failures++;
        }
    }

    // The activity created on Android `sdk`, SDL's libraries loading or not.
    private static AppActivity create(int sdk, boolean librariesLoad) {
        Build.VERSION.SDK_INT = sdk;
        SDLActivity.librariesLoad = librariesLoad;
        SDLActivity.keys.setLength(0);
        AppActivity activity = new AppActivity();
        activity.onCreate(null);
        return activity;
    }

    public static void main(String[] args) {
        // Android 13 and later: the back gesture is the game's back key.
        AppActivity running = create(36, true);
        expect(running.backCallbacks.size() == 1, "no back callback registered on Android 16");
        if (running.backCallbacks.size() == 1) {
            running.backCallbacks.get(0).onBackInvoked();
            expect(SDLActivity.keys.toString().equals("down 4;up 4;"),
                   "back reached the game as '" + SDLActivity.keys + "', not KEYCODE_BACK down and up");
        }
        // SDL could not load its libraries: its error dialog is up and handles back
        // itself; nothing may be handed to a game that is not there.
        AppActivity broken = create(36, false);
        expect(broken.backCallbacks.isEmpty(), "a back callback registered though SDL's libraries failed");
        // Before Android 13 SDL receives the back key itself.
        AppActivity older = create(32, true);
        expect(older.backCallbacks.isEmpty(), "a back callback registered on Android 12");
        if (failures > 0)
            System.exit(1);
        System.out.println("BackCallbackCheck: back is the game's key on 13+, SDL's own without its libraries");
    }
}
