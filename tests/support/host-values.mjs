// Page values as the host would receive them, for comparing in tests.

/** A page value as plain host data (JSON round trip; byte arrays become arrays of numbers, as the bridge sends them). */
export function toHost(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value, (key, v) => (ArrayBuffer.isView(v) ? Array.from(v) : v)));
}
