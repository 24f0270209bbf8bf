export function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Lets `promise` run on without waiting for it; a failure is still written to the console. */
export function without_waiting(promise: Promise<unknown>, what: string): void {
  promise.catch((e: unknown) => console.error(`${what} failed:`, e));
}

/** A running poll: `stop()` ends it; `stopped` says whether it has ended. */
export interface Poll {
  stop(): void;
  readonly stopped: boolean;
}

/**
 * Calls `tick` every `ms` until the poll is stopped. A tick is skipped while the previous one still
 * runs, so requests never pile up behind a slow device. `tick` gets the poll, so that it can stop it
 * and let go of an answer that arrives after the poll ended.
 */
export function poll(ms: number, tick: (poll: Poll) => Promise<void>): Poll {
  let pending = false;
  let stopped = false;
  const handle: Poll = {
    stop() {
      stopped = true;
      clearInterval(timer);
    },
    get stopped() {
      return stopped;
    },
  };
  const timer = setInterval(async () => {
    if (stopped || pending) return;
    pending = true;
    try {
      await tick(handle);
    } finally {
      pending = false;
    }
  }, ms);
  return handle;
}
