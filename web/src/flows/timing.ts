export function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Lets `promise` run on without waiting for it; a failure is still written to the console. */
export function without_waiting(promise: Promise<unknown>, what: string): void {
  promise.catch((e: unknown) => console.error(`${what} failed:`, e));
}
