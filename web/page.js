// The page's side of the browser build, run before the game starts: the
// command line, lasting storage for the writable folder, and the end of a run.

(function () {
  var params = new URLSearchParams(window.location.search);
  // The page has no sockets for libcurl: the promotion feed stays offline,
  // which the game handles as a device without a network. The writable folder
  // is /data, kept in IndexedDB below.
  var args = ["--offline", "--data-dir", "/data"];
  var seed = params.get("seed");
  if (seed !== null && /^[0-9]{1,9}$/.test(seed))
    args.push("--seed", seed);
  Module["arguments"] = args;
  // The browser test runs frames only as it grants them (runtime/BrowserLoop.h).
  Module.snuggleLockstep = params.get("lockstep") === "1";
})();

Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  // The game starts once the stored settings are back from IndexedDB.
  addRunDependency("snuggle-data");
  FS.syncfs(true, function (error) {
    if (error)
      console.warn("snugglevale: the stored settings could not be read back (" + error + "); starting afresh");
    removeRunDependency("snuggle-data");
  });
});

// Copies /data to IndexedDB after each committed write. One copy at a time;
// a write during a copy is taken by one more copy right after it.
(function () {
  var copying = false, again = false;
  Module.snugglePersisted = 0;
  Module.snugglePersist = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error)
        console.warn("snugglevale: settings could not be saved to the browser's storage (" + error + ")");
      else
        Module.snugglePersisted++;
      if (again) {
        again = false;
        Module.snugglePersist();
      }
    });
  };
  Module.snugglePersistIdle = function () { return !copying && !again; };
  // A tab being closed or put away gets one more copy started; a write whose copy is
  // still running then has the best chance the browser gives it.
  window.addEventListener("pagehide", function () { Module.snugglePersist(); });
})();

Module.snuggleEnded = function (status) {
  Module.snuggleExitStatus = status;
  Module.setStatus(status === 0 ? "Bye for now!" : "Snugglevale stopped (status " + status + "); see the console");
  document.getElementById("canvas").style.display = "none";
};

Module["monitorRunDependencies"] = function (left) {
  Module.setStatus(left ? "Loading…" : "");
};
