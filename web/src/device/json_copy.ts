/** A deep copy of a JSON value; works through the stores' reactive proxies. */
export function json_copy<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}
