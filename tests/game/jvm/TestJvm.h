#pragma once

// The one Java VM of test_jvm, started before the first test. Its class path
// holds the test hosts (tests/data/jni) and the stand-ins of the Android host
// classes written from android/'s sources (tools/dev/jni-test-hosts.py).
#include <jni.h>
#include <string>

JavaVM* testVm();
JNIEnv* testEnv();
// What a host class wrote down (its static calls() method).
std::string hostCalls(const char* hostClass);
