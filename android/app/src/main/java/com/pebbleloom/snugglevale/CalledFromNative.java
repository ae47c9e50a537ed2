package com.pebbleloom.snugglevale;

import java.lang.annotation.ElementType;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.lang.annotation.Target;

/**
 * Marks a method the game's native code calls through JNI by name and signature.
 * The shrinker keeps these (proguard-rules.pro), and the desktop tests build their
 * stand-in host classes from exactly these declarations (tools/dev/jni-test-hosts.py),
 * so a changed signature fails a test instead of a child's game.
 */
@Retention(RetentionPolicy.CLASS)
@Target(ElementType.METHOD)
public @interface CalledFromNative {}
