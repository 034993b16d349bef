// Before the game starts: its data folder (/data) is filled from the browser's storage
// (web/data_store.js) and kept there after each change (web/host_library.js). When the browser
// has no storage, refuses it (private browsing) or does not answer, the folder stays in memory and
// the game still plays; the host says so on the game's log, with every entry the store dropped.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/data');
  addRunDependency('sw-data-folder');
  SwDataStore.load('/data', function (persistent, problem, notes) {
    Module['swStorage'] = { persistent: persistent, problem: problem, notes: notes };
    removeRunDependency('sw-data-folder');
  });
});
