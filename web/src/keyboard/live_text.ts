// The text a key shows in the live-value mode.

/** 0: the travel in percent; 1: the travel in millimetres. */
export type LiveDisplay = 0 | 1;

/**
 * The travel of a key pressed `percentage` percent: in percent, or in millimetres of a total travel
 * of `total_mm` (an emptied field counts as 0). Exactly 100 is shown as 100, anything else with two
 * decimals.
 */
export function live_value_text(percentage: number, display: LiveDisplay, total_mm: number | null): string {
  const part = percentage / 100;
  const value = display === 0 ? part * 100 : part * (total_mm ?? 0);
  return value === 100 ? '100' : value.toFixed(2);
}
