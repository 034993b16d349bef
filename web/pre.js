// Before the game starts: its data folder (/data) lives in the browser's persistent storage,
// IndexedDB through IDBFS, and is read from there first. When the browser refuses the storage
// (private browsing) or does not answer, the folder stays in memory and the game still plays.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  var kAnswerMs = 5000;
  var settled = false;
  function settle(persistent, problem) {
    if (settled) return;
    settled = true;
    Module['swStorage'] = { persistent: persistent, problem: problem || '' };
    removeRunDependency('sw-data-folder');
  }
  FS.mkdir('/data');
  addRunDependency('sw-data-folder');
  try {
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function (err) {
      settle(!err, err ? String(err.message || err) : '');
    });
  } catch (e) {
    settle(false, String(e.message || e));
  }
  setTimeout(function () {
    settle(false, 'the browser storage did not answer');
  }, kAnswerMs);
});
