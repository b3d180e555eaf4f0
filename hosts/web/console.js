// The game's log lines (its standard error) are the console's ordinary lines, not warnings:
// they tell what the game does. Problems the player should know of go to console.error on
// their own. A page that sets its own Module.printErr keeps it.
if (!Module['printErr']) {
  Module['printErr'] = function (text) {
    console.log(text);
  };
}
