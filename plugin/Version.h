#pragma once

// The build's version words, as the processor's teardown line and the
// panel's start-up text show them (the trailing blank belongs to them).
#if defined(__APPLE__)
constexpr const char* versionWords = "1.5.2.2 MAC x86 64-bit ";
#else
constexpr const char* versionWords = "1.5.2.2 LINUX x86 64-bit ";
#endif
