// The page's side of the browser build, run before the game starts: the
// command line, where the files lie, the loading bar, lasting storage for the
// writable folder, sound that starts at a touch, links opened within the touch,
// and the end of a run.

(function () {
  var params = new URLSearchParams(window.location.search);
  // The writable folder is /data, kept in IndexedDB below. The promotion feed
  // and its pictures come over the page's fetch, where their host allows this
  // page's origin; elsewhere the game behaves as on a device without a network.
  var args = ["--data-dir", "/data"];
  var seed = params.get("seed");
  if (seed !== null && /^[0-9]{1,9}$/.test(seed))
    args.push("--seed", seed);
  Module["arguments"] = args;
  // The browser test runs frames only as it grants them (runtime/BrowserLoop.h),
  // and may point the feed at a server of its own: only one on this machine, so
  // an address handed to a child cannot bring another host's feed into the game.
  Module.snuggleLockstep = params.get("lockstep") === "1";
  var feed = params.get("feed");
  Module.snuggleFeedHost = feed !== null && /^http:\/\/127\.0\.0\.1:[0-9]{1,5}$/.test(feed) ? feed : null;
  // The engine's log lines are for a developer: ?log=1 shows them in the console.
  Module.snuggleLog = params.get("log") === "1";
})();

// One loading bar over everything that downloads: the wasm (fetched here, so its
// bytes can be counted) and the packed assets (counted by emscripten's loader).
(function () {
  var sizes = Module.snuggleSizes || {};
  var wasmLoaded = 0, wasmTotal = sizes["snugglevale.wasm"] || 0;

  function dataShare() {
    var downloads = Module.dataFileDownloads || {};
    var loaded = 0, total = sizes["snugglevale.data"] || 0, reported = 0;
    for (var url in downloads) {
      loaded += downloads[url].loaded;
      reported += downloads[url].total;
    }
    return [loaded, total || reported];
  }

  function showProgress() {
    var data = dataShare();
    var total = (wasmTotal || 1) + (data[1] || 1);
    var share = Math.min(1, (Math.min(wasmLoaded, wasmTotal || wasmLoaded) + Math.min(data[0], data[1])) / total);
    if (Module.snuggleShowProgress)
      Module.snuggleShowProgress(share);
  }

  // emscripten's loader reports its downloads through setStatus.
  Module["setStatus"] = function (text) {
    if (/^Downloading/.test(text))
      showProgress();
  };

  function counted(response) {
    if (!wasmTotal)
      wasmTotal = Number(response.headers.get("Content-Length")) || 0;
    var reader = response.body.getReader();
    var stream = new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (part) {
          if (part.done) {
            controller.close();
            return;
          }
          wasmLoaded += part.value.byteLength;
          showProgress();
          controller.enqueue(part.value);
        });
      },
    });
    return new Response(stream, {headers: {"Content-Type": "application/wasm"}});
  }

  Module["instantiateWasm"] = function (imports, receiveInstance) {
    var url = Module["locateFile"] ? Module["locateFile"]("snugglevale.wasm", "") : "snugglevale.wasm";
    fetch(url, {credentials: "same-origin"})
      .then(function (response) {
        if (!response.ok)
          throw new Error("the game's code did not arrive (" + response.status + ")");
        if (!response.body || !WebAssembly.instantiateStreaming)
          return response.arrayBuffer().then(function (bytes) {
            wasmLoaded = bytes.byteLength;
            showProgress();
            return WebAssembly.instantiate(bytes, imports);
          });
        // Compiled while it arrives.
        return WebAssembly.instantiateStreaming(counted(response), imports);
      })
      .then(function (result) {
        receiveInstance(result.instance, result.module);
      })
      .catch(function (error) {
        console.error("snugglevale: " + error);
        if (Module.snuggleShowNote)
          Module.snuggleShowNote("The game could not load. Check the connection and reload the page.");
      });
    return {};
  };
})();

Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  if (Module.snuggleFeedHost)
    ENV.SNUGGLE_FEED_HOST = Module.snuggleFeedHost;
  FS.mkdir("/data");
  // Without IndexedDB (some private windows) /data stays in memory for this visit.
  Module.snuggleKeeps = typeof indexedDB !== "undefined" && indexedDB !== null;
  if (!Module.snuggleKeeps) {
    console.warn("snugglevale: this browser has no IndexedDB; the settings last this visit only");
    Module.snuggleStorageFailed();
    return;
  }
  FS.mount(IDBFS, {}, "/data");
  // The game starts once the stored settings are back from IndexedDB.
  addRunDependency("snuggle-data");
  FS.syncfs(true, function (error) {
    if (error) {
      console.warn("snugglevale: the stored settings could not be read back (" + error + "); starting afresh");
      Module.snuggleStorageFailed();
    }
    removeRunDependency("snuggle-data");
  });
});

// Settings the browser will not keep (no IndexedDB, a private window, a full
// disk) are said once where a grown-up sees it; the game plays on regardless.
Module.snuggleStorageFailed = function () {
  if (Module.snuggleStorageNoted)
    return;
  Module.snuggleStorageNoted = true;
  if (Module.snuggleShowNote)
    Module.snuggleShowNote("This browser does not keep the game's settings: they start afresh at the next visit.");
};

// Copies /data to IndexedDB after each committed write. One copy at a time;
// a write during a copy is taken by one more copy right after it.
(function () {
  var copying = false, again = false;
  Module.snugglePersisted = 0;
  Module.snugglePersist = function () {
    if (!Module.snuggleKeeps)
      return;
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) {
        console.warn("snugglevale: settings could not be saved to the browser's storage (" + error + ")");
        Module.snuggleStorageFailed();
      } else {
        Module.snugglePersisted++;
      }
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

// Sound. A browser lets a page's audio start only within a user gesture, and a
// touch becomes one at its end, not its start; a refused start is simply tried
// again at the next touch, click or key until the sound runs. A hidden tab
// stops the audio device altogether (the game has paused its sounds already).
(function () {
  var context = null;
  function activated() {
    return !navigator.userActivation || navigator.userActivation.hasBeenActive;
  }
  function resume() {
    if (!context || context.state === "running" || context.state === "closed" || document.hidden)
      return;
    if (!activated())
      return; // refused for sure: no gesture yet
    context.resume().catch(function () {});
  }
  ["touchend", "pointerup", "click", "keydown"].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });
  document.addEventListener("visibilitychange", function () {
    if (!context)
      return;
    if (document.hidden)
      context.suspend().catch(function () {});
    else
      resume();
  });
  // SDL's audio calls this with the context it made (web/library.js).
  Module.snuggleAudioContext = function (made) {
    context = made;
    Module.snuggleAudio = made;
    resume();
  };
})();

// Links out. The game asks for a link while the finger is down, where the
// browser grants no user gesture and a pop-up blocker stops a new tab; such a
// link is opened at the touch's end (or the click, or the key), within the
// gesture. A link asked for inside a gesture opens at once.
(function () {
  var pending = null;
  var kPendingMs = 5000; // a link not taken up by a gesture by then is dropped
  function openNow(address) {
    // Opened without a way back to this page (the referrer is withheld by the page).
    var tab = window.open(address, "_blank");
    if (!tab) {
      console.warn("snugglevale: the browser did not open " + address + " (a pop-up blocker?)");
      return false;
    }
    try {
      tab.opener = null;
    } catch (e) {
      // Already on the other site's page: it had no way back to set.
    }
    return true;
  }
  function takePending() {
    if (!pending)
      return;
    var link = pending;
    pending = null;
    if (performance.now() - link.asked <= kPendingMs)
      openNow(link.address);
  }
  ["touchend", "pointerup", "click", "keyup"].forEach(function (type) {
    window.addEventListener(type, takePending, true);
  });
  Module.snuggleOpenLink = function (address) {
    if (navigator.userActivation && navigator.userActivation.isActive)
      return openNow(address);
    pending = {address: address, asked: performance.now()};
    return true;
  };
})();

// A page cannot close itself: a run that still ends (a damaged asset) says so.
Module.snuggleEnded = function (status) {
  Module.snuggleExitStatus = status;
  if (Module.snuggleShowNote)
    Module.snuggleShowNote(status === 0 ? "Bye for now!" : "Snugglevale stopped (status " + status + "); reload the page to play again.");
  document.getElementById("canvas").style.display = "none";
};

// The activities' assets, packed apart by tools/dev/web-site.py, are fetched
// once the game runs; their package's last file says the whole of it is in
// place (the game waits for it before it builds an activity).
(function () {
  var started = false;
  Module.snuggleLaterArrived = function () {
    if (!Module.snuggleLaterScript)
      return true;
    return FS.analyzePath("/snuggle-later-arrived").exists;
  };
  Module.snuggleLoadLater = function (then) {
    if (started || !Module.snuggleLaterScript)
      return then();
    started = true;
    var script = document.createElement("script");
    script.src = Module.snuggleLaterScript;
    script.onerror = function () {
      console.warn("snugglevale: the activities could not be loaded; reload the page to play them");
    };
    document.body.appendChild(script);
    var wait = setInterval(function () {
      if (Module.snuggleLaterArrived()) {
        clearInterval(wait);
        then();
      }
    }, 250);
  };
})();

// The first frame is on the canvas: the loading screen goes, the activities
// follow, and then the files of this version are kept for the next visit,
// when the network may be gone (registered only now, so the service worker
// takes them from the browser's cache rather than downloading them again).
Module.snuggleFirstFrame = function () {
  if (Module.snuggleHideLoading)
    Module.snuggleHideLoading();
  Module.snuggleLoadLater(function () {
    if ("serviceWorker" in navigator && Module.snuggleServiceWorker)
      navigator.serviceWorker.register(Module.snuggleServiceWorker).catch(function (error) {
        console.warn("snugglevale: the page cannot be kept for offline play (" + error + ")");
      });
  });
};
