// List helpers the pages share.

/** Consecutive slices of `list`, as long as the sizes say; a slice past the end is shorter or empty. */
export function split_by_sizes<T>(list: readonly T[], sizes: readonly number[]): T[][] {
  const slices: T[][] = [];
  let start = 0;
  for (const size of sizes) {
    slices.push(list.slice(start, start + size));
    start += size;
  }
  return slices;
}

/**
 * The value that occurs most often; on a tie, the one whose count reached the highest count last
 * ([a, b, b, a] gives a). Undefined for an empty list.
 */
export function most_frequent<T>(list: readonly T[]): T | undefined {
  const counts = new Map<T, number>();
  let best: T | undefined;
  let best_count = 0;
  for (const value of list) {
    const count = (counts.get(value) ?? 0) + 1;
    counts.set(value, count);
    if (count >= best_count) {
      best = value;
      best_count = count;
    }
  }
  return best;
}

/** Local date and time as "2024-3-9-7-5": year, month, day, hour, minute, no leading zeros. */
export function timestamp_text(now: Date = new Date()): string {
  return [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes()].join('-');
}
