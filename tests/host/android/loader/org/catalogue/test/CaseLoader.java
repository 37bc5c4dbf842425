package org.catalogue.test;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;

/**
 * The class loader of one test case, as the app's loader is on the phone: the
 * classes in the folders (the first folder's win) but for the hidden names.
 */
public final class CaseLoader extends URLClassLoader {
    private final Set<String> hidden = new HashSet<>();

    /** Folders separated by the path separator. */
    public CaseLoader(String folders) throws MalformedURLException {
        super(urls(folders), CaseLoader.class.getClassLoader());
    }

    /**
     * From now on these classes (names separated by commas) are not found by
     * name, though the classes already linked to them keep working.
     */
    public void hide(String names) {
        hidden.addAll(Arrays.asList(names.split(",")));
    }

    @Override
    protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
        if (hidden.contains(name)) {
            throw new ClassNotFoundException(name);
        }
        return super.loadClass(name, resolve);
    }

    private static URL[] urls(String folders) throws MalformedURLException {
        String[] parts = folders.split(File.pathSeparator);
        URL[] urls = new URL[parts.length];
        for (int i = 0; i < parts.length; ++i) {
            urls[i] = new File(parts[i]).toURI().toURL();
        }
        return urls;
    }
}
