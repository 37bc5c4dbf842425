package org.catalogue.engine;

/** A player class whose activity field has another name. */
public final class Player {
    public static Object currentActivity;
}
