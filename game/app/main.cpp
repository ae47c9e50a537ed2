// The program's entry. On the desktop main() plays the platform glue: it makes
// the application object, then the runtime opens the window and calls the
// launch hook. On Android SDL's activity calls main() (SDL_main) after the
// library was loaded, and JNI_OnLoad hands the Java VM to the ads bridge.
#include "app/GameApplication.h"
#include "engine/base/Log.h"
#include "engine/runtime/Runtime.h"

#include <SDL_main.h>

#ifdef __ANDROID__
#include "engine/runtime/WebView.h"

#include <jni.h>

// Runs on the thread that loads the library, which finds the app's own classes:
// they are looked up here once, for the game's thread and any other. game.conf is
// not read yet (SDL_main has not chosen the assets): the runtime's boot reads it.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    snugglevale::libraryLoaded(vm);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        engine::WebView::registerHostNatives(env);
    return JNI_VERSION_1_6;
}
#endif

int main(int argc, char** argv) {
    // --help and --version print their text and nothing else.
    if (engine::RuntimeOptions::asksForTextOnly(argc, argv))
        engine::Log::setEcho(false);
    snugglevale::GameApplication* app = snugglevale::nativeInit();
    return engine::Runtime::runApplication(*app, argc, argv);
}
