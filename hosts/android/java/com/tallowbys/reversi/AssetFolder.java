package com.tallowbys.reversi;

import android.content.Context;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.util.Log;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;

/**
 * The game's resources as files: the library reads its pictures, atlases and fonts by path,
 * and an APK's assets are no files, so the "resources" folder of the assets is unpacked into
 * the app's own storage on the first start and again after each update of the app (its
 * install time is kept beside the unpacked folder). A half-done unpacking (the app was killed)
 * is never taken for a finished one: it is written under another name and renamed at the end.
 */
final class AssetFolder {
    private static final String TAG = "Reversi";
    /** The assets folder the build fills with the game's resources. */
    static final String ASSETS = "resources";

    private AssetFolder() {}

    /** The unpacked folder's path; on failure the path anyway, and the library says what is missing. */
    static String unpack(Context context) {
        final File base = context.getFilesDir();
        final File folder = new File(base, ASSETS);
        final File stamp = new File(base, ASSETS + ".installed");
        final String installed = installTime(context);
        if (folder.isDirectory() && installed.equals(readStamp(stamp))) {
            return folder.getAbsolutePath();
        }
        final File partial = new File(base, ASSETS + ".partial");
        try {
            delete(partial);
            copyTree(context.getAssets(), ASSETS, partial);
            delete(folder);
            delete(stamp);
            if (!partial.renameTo(folder)) {
                throw new IOException("cannot rename " + partial + " to " + folder);
            }
            try (Writer out = new OutputStreamWriter(new FileOutputStream(stamp),
                    StandardCharsets.UTF_8)) {
                out.write(installed);
            }
        } catch (IOException e) {
            Log.e(TAG, "Cannot unpack the game's resources: " + e);
        }
        return folder.getAbsolutePath();
    }

    private static String installTime(Context context) {
        try {
            return Long.toString(context.getPackageManager()
                    .getPackageInfo(context.getPackageName(), 0).lastUpdateTime);
        } catch (PackageManager.NameNotFoundException e) {
            // Unpacked on every start then: slower, never stale.
            return "unknown";
        }
    }

    private static String readStamp(File stamp) {
        try (InputStream in = new FileInputStream(stamp)) {
            final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            copy(in, bytes);
            return new String(bytes.toByteArray(), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return "";
        }
    }

    /** Copies the assets folder {@code path} to {@code target}; a name without children is a file. */
    private static void copyTree(AssetManager assets, String path, File target) throws IOException {
        final String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            try (InputStream in = assets.open(path);
                 OutputStream out = new FileOutputStream(target)) {
                copy(in, out);
            }
            return;
        }
        if (!target.isDirectory() && !target.mkdirs()) {
            throw new IOException("cannot make " + target);
        }
        for (String child : children) {
            copyTree(assets, path + "/" + child, new File(target, child));
        }
    }

    private static void copy(InputStream in, OutputStream out) throws IOException {
        final byte[] buffer = new byte[64 * 1024];
        int read;
        while ((read = in.read(buffer)) > 0) {
            out.write(buffer, 0, read);
        }
    }

    private static void delete(File file) throws IOException {
        final File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) {
                delete(child);
            }
        }
        if (file.exists() && !file.delete()) {
            throw new IOException("cannot delete " + file);
        }
    }
}
