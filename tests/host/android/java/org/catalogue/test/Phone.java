package org.catalogue.test;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;

/**
 * The phone around the classes under test: the activity in front, the storage
 * folder the file provider serves, the types no app takes, and a record of
 * what reached the system, one line each, non-ASCII written as \\u{HEX}.
 */
public final class Phone {
    public static String events = "";
    public static String storage = "";
    public static String refused = "";

    private Phone() {}

    /** Puts an activity of the package in front, through the player's field where it has one. */
    public static void open(String packageName, String storageFolder) throws ReflectiveOperationException {
        events = "";
        storage = storageFolder;
        try {
            Class<?> player = Class.forName("org.catalogue.engine.Player", true, Phone.class.getClassLoader());
            player.getField("foregroundActivity").set(null, new Activity(packageName));
        } catch (ClassNotFoundException | NoSuchFieldException e) {
            // The case's player has no such field, or no player at all.
        }
    }

    public static void refuse(String type) {
        refused = type;
    }

    public static void start(Intent intent) {
        Intent shown = intent.getTarget() != null ? intent.getTarget() : intent;
        if (refused.equals(shown.getType())) {
            throw new ActivityNotFoundException("No Activity found to handle " + intent);
        }
        note("started " + intent);
    }

    public static void note(String line) {
        events += escape(line) + "\n";
    }

    public static String escape(String s) {
        StringBuilder out = new StringBuilder();
        s.codePoints().forEach(c -> {
            if (c >= 0x20 && c < 0x7F) {
                out.append((char) c);
            } else {
                out.append("\\u{").append(Integer.toHexString(c).toUpperCase()).append('}');
            }
        });
        return out.toString();
    }
}
