// The Node.js build's side of a run (linked in with --pre-js): steps the program in batches, one
// per turn of the event loop, so that the signal listeners below run between two batches, and
// ends the process with the run's exit code once its outputs are finished.
Module.driveRun = function () {
  // A batch is a few milliseconds of steps: a signal is heard that soon, and the turns of the
  // event loop cost next to nothing beside them.
  const STEPS_PER_BATCH = 512;
  // (Written for the build's JavaScript optimiser, which knows no destructuring.)
  const signals = [["SIGHUP", 1], ["SIGINT", 2], ["SIGTERM", 15]];
  signals.forEach(function (signal) {
    process.on(signal[0], function () {
      Module._quorven_node_signal(signal[1]);
    });
  });
  function batch() {
    const code = Module._quorven_node_steps(STEPS_PER_BATCH);
    if (code < 0) setImmediate(batch);
    else Module._quorven_node_exit(code);
  }
  setImmediate(batch);
};
