package com.pebbleloom.snugglevale;

import android.Manifest;
import android.app.Activity;
import android.content.ContentResolver;
import android.content.ContentValues;
import android.content.pm.PackageManager;
import android.media.MediaScannerConnection;
import android.net.Uri;
import android.os.Build;
import android.os.Environment;
import android.provider.MediaStore;
import android.util.Log;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.text.SimpleDateFormat;
import java.util.Date;
import java.util.Locale;

/**
 * Adds the dress-up photo to the gallery, in Pictures/Snugglevale under a dated name.
 * Android 10 and later: through MediaStore, with no permission. Android 7 to 9: the
 * public Pictures folder, which needs WRITE_EXTERNAL_STORAGE (declared up to API 28
 * only); it is asked for once, on the first photo, and the photo waits for the answer.
 */
final class PhotoGallery {
    private static final String FOLDER = "Snugglevale";
    private static final int PERMISSION_REQUEST = 7201;
    private static String waitingPhoto;

    private PhotoGallery() {}

    static void save(Activity activity, String path) {
        if (Build.VERSION.SDK_INT < 29 && activity.checkSelfPermission(
                Manifest.permission.WRITE_EXTERNAL_STORAGE) != PackageManager.PERMISSION_GRANTED) {
            synchronized (PhotoGallery.class) {
                waitingPhoto = path;
            }
            activity.runOnUiThread(() -> activity.requestPermissions(
                    new String[] {Manifest.permission.WRITE_EXTERNAL_STORAGE}, PERMISSION_REQUEST));
            return;
        }
        // Off the game's thread and the UI thread: copying a picture takes a moment.
        new Thread(() -> copy(activity, path), "photo").start();
    }

    static void onPermissionResult(Activity activity, int requestCode, int[] results) {
        if (requestCode != PERMISSION_REQUEST)
            return;
        String path;
        synchronized (PhotoGallery.class) {
            path = waitingPhoto;
            waitingPhoto = null;
        }
        boolean granted = results.length > 0 && results[0] == PackageManager.PERMISSION_GRANTED;
        if (path != null && granted)
            new Thread(() -> copy(activity, path), "photo").start();
        else if (path != null)
            Log.i(AppActivity.TAG, "photo kept in the game only: no storage permission");
    }

    private static String name() {
        return new SimpleDateFormat("yyyy-MM-dd_HH-mm-ss", Locale.ROOT).format(new Date()) + ".png";
    }

    private static void copy(Activity activity, String path) {
        try {
            if (Build.VERSION.SDK_INT >= 29)
                copyToMediaStore(activity.getContentResolver(), path);
            else
                copyToPictures(activity, path);
            Log.i(AppActivity.TAG, "photo added to the gallery");
        } catch (IOException | RuntimeException e) {
            Log.w(AppActivity.TAG, "the photo could not be added to the gallery: " + e.getClass().getSimpleName());
        }
    }

    private static void copyToMediaStore(ContentResolver resolver, String path) throws IOException {
        ContentValues values = new ContentValues();
        values.put(MediaStore.Images.Media.DISPLAY_NAME, name());
        values.put(MediaStore.Images.Media.MIME_TYPE, "image/png");
        values.put(MediaStore.Images.Media.RELATIVE_PATH, Environment.DIRECTORY_PICTURES + "/" + FOLDER);
        values.put(MediaStore.Images.Media.IS_PENDING, 1);
        Uri collection = MediaStore.Images.Media.getContentUri(MediaStore.VOLUME_EXTERNAL_PRIMARY);
        Uri item = resolver.insert(collection, values);
        if (item == null)
            throw new IOException("no gallery entry");
        try (InputStream in = new FileInputStream(path); OutputStream out = resolver.openOutputStream(item)) {
            if (out == null)
                throw new IOException("gallery entry not writable");
            pipe(in, out);
        } catch (IOException e) {
            resolver.delete(item, null, null);
            throw e;
        }
        values.clear();
        values.put(MediaStore.Images.Media.IS_PENDING, 0);
        resolver.update(item, values, null, null);
    }

    @SuppressWarnings("deprecation") // the public folder is the way before Android 10
    private static void copyToPictures(Activity activity, String path) throws IOException {
        File folder = new File(Environment.getExternalStoragePublicDirectory(Environment.DIRECTORY_PICTURES), FOLDER);
        if (!folder.isDirectory() && !folder.mkdirs())
            throw new IOException("no pictures folder");
        File target = new File(folder, name());
        try (InputStream in = new FileInputStream(path); OutputStream out = new FileOutputStream(target)) {
            pipe(in, out);
        }
        MediaScannerConnection.scanFile(activity, new String[] {target.getPath()}, new String[] {"image/png"}, null);
    }

    private static void pipe(InputStream in, OutputStream out) throws IOException {
        byte[] buffer = new byte[1 << 14];
        for (int n; (n = in.read(buffer)) > 0; )
            out.write(buffer, 0, n);
    }
}
