package com.pebbleloom.snugglevale;

import android.content.Context;
import android.content.SharedPreferences;

import java.util.UUID;

/** A random id of this installation, kept in the app's own preferences. */
final class InstallationId {
    private static final String FILE = "installation";
    private static final String KEY = "id";

    private InstallationId() {}

    static synchronized String of(Context context) {
        SharedPreferences preferences = context.getSharedPreferences(FILE, Context.MODE_PRIVATE);
        String id = preferences.getString(KEY, null);
        if (id == null) {
            id = UUID.randomUUID().toString();
            preferences.edit().putString(KEY, id).apply();
        }
        return id;
    }
}
