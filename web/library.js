// Library functions of emscripten's that SDL's audio calls from its inline
// JavaScript (a build through emscripten's SDL port would pull them in).
// snuggle_page_library is listed for the link and pulls them in.
mergeInto(LibraryManager.library, {
  snuggle_page_library__deps: ["$autoResumeAudioContext", "$dynCall"],
  snuggle_page_library: function () {},
  // emscripten's own version tries once, on the first touchstart, where a
  // browser refuses to start sound; the page keeps trying at every touch's end
  // instead (web/page.js) and stops the device while the tab is hidden.
  $autoResumeAudioContext: function (context) {
    if (Module.snuggleAudioContext)
      Module.snuggleAudioContext(context);
  },
});
