// The game's standard error carries its ordinary log lines (what it does, step by step): they
// are the console's ordinary lines, whatever the page set for Module.printErr. Problems the
// player should know of (the settings store, a picture that could not be fetched) go to
// console.error on their own, and an abort reaches the page through Module.onAbort.
Module['printErr'] = function (text) {
  console.log(text);
};
