package com.orvane.quorvel.test;

/**
 * A bridge class of an older or broken build: some methods are missing, the
 * others have the right names but the wrong signatures. Every native call
 * must find nothing here.
 */
public final class IncompleteWrapper {
    private IncompleteWrapper() {}

    public static void logEvent(String name, int timed) {}
    public static int isNight() { return 1; }
    public static boolean getCurrentDay() { return true; }
    public static void submitAchievement(float value, String id) {}
    public static boolean isFacebookLoggedIn() { return true; }
    public static boolean isTwitterLoggedIn(int login) { return true; }
    public void showRateAlert() {}
}
