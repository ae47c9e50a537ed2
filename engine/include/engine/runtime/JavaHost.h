#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

namespace engine {

// Calls static methods of the Android host's Java classes through JNI: the
// advertisement calls, the photo hand-off, the privacy page's web view. Class
// names are JNI paths ("com/example/Host"). A missing class or method (or one
// with another signature), or a method that throws, is a call that did not
// happen: the game goes on. Without a Java VM (the desktop game) nothing is
// called. A test starts a desktop VM and hands it over with setProcessVM.
class JavaHost {
public:
    using Arg = std::variant<int, bool, std::string>;

    // The VM the library was loaded into (JNI_OnLoad), or a test's. It is a
    // JavaVM*, untyped to keep jni.h out of the headers (the JDK and the NDK
    // declare it differently).
    static void setProcessVM(void* javaVM);
    static void* processVM();
    static JavaHost process() { return JavaHost(processVM()); }

    explicit JavaHost(void* javaVM) : vm_(javaVM) {}
    bool hasVM() const { return vm_ != nullptr; }

    // Finds the class now and keeps it for later calls from any thread: on
    // Android, a thread that Java did not start sees only the system's classes.
    bool preload(const std::string& className) const;

    bool callVoid(const std::string& className, const char* method, const char* signature,
                  std::initializer_list<Arg> args = {}) const;
    std::optional<int> callInt(const std::string& className, const char* method,
                               const char* signature, std::initializer_list<Arg> args = {}) const;
    std::optional<std::string> callString(const std::string& className, const char* method,
                                          const char* signature,
                                          std::initializer_list<Arg> args = {}) const;

private:
    void* vm_;
};

} // namespace engine
