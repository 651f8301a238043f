// A few things kept from the last builds, the most recently used first: the page builds more than
// one program in turn (the open one, a project's startup file, a tune's player) and at more than
// one address, and each finds its own by a key of its choosing.

/** A list of at most `limit` entries: find(match) answers the most recent entry match accepts (or null); use(entry) puts it first. */
export function createRecentList(limit) {
  var entries = [];
  return {
    find: function (match) {
      for (var i = 0; i < entries.length; i++) if (match(entries[i])) return entries[i];
      return null;
    },
    use: function (entry) {
      var at = entries.indexOf(entry);
      if (at >= 0) entries.splice(at, 1);
      entries.unshift(entry);
      if (entries.length > limit) entries.pop();
    },
  };
}
