#pragma once

// The bars' look, set once at launch for every bar shown afterwards; below
// system version 7.0 back buttons take an image instead of tints.
void applyLaunchBarAppearance();
