package com.brindlemoor.velun.plugins;

/** An opener whose OpenContent takes other arguments than the app passes. */
public final class ContentOpener {
    public static void OpenContent(String path, int flags) {}
}
