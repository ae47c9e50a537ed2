// Library functions of emscripten's that SDL's audio calls from its inline
// JavaScript (a build through emscripten's SDL port would pull them in): the
// first resumes the audio context at the first touch or click, as browsers
// want. snuggle_page_library is listed for the link and pulls them in.
mergeInto(LibraryManager.library, {
  snuggle_page_library__deps: ["$autoResumeAudioContext", "$dynCall"],
  snuggle_page_library: function () {},
});
