// A key's codes: the interface keeps only the set ones, the device exactly six with 0 for empty.

export const DEVICE_KEY_SLOTS = 6;

export function to_device_keys(codes: readonly number[]): number[] {
  const six = codes.slice(0, DEVICE_KEY_SLOTS);
  while (six.length < DEVICE_KEY_SLOTS) six.push(0);
  return six;
}

export function from_device_keys(codes: readonly number[]): number[] {
  return codes.filter((c) => c !== 0);
}
