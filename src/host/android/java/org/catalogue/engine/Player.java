package org.catalogue.engine;

import android.app.Activity;

/**
 * Holds the activity in front, which the native side reads through the JNI
 * bridge as the context of its calls. The host activity sets it when it comes
 * to the front and clears it when it is destroyed.
 */
public final class Player {
    /** Null while no activity is in front. */
    public static volatile Activity foregroundActivity;

    private Player() {}

    public static void setForeground(Activity activity) {
        foregroundActivity = activity;
    }

    /** Clears the field only if it still holds this activity. */
    public static void clearForeground(Activity activity) {
        if (foregroundActivity == activity) {
            foregroundActivity = null;
        }
    }
}
