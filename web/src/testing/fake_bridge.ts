// A stand-in for the program's bridge in unit tests: records every command and answers from a table.
import type { Bridge } from '../platform';

/** A fixed result, or a function of the arguments; a thrown value becomes the command's failure. */
export type Answer = unknown | ((args: Record<string, unknown>) => unknown);

export interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

export class FakeBridge implements Bridge {
  readonly calls: Call[] = [];
  readonly osType: string;
  private readonly listeners = new Map<string, Set<(payload: unknown) => void>>();

  constructor(
    public answers: Record<string, Answer> = {},
    os = 'linux',
  ) {
    this.osType = os;
  }

  async invoke(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ cmd, args });
    if (!(cmd in this.answers)) throw `command ${cmd} not found`;
    const answer = this.answers[cmd];
    return typeof answer === 'function' ? (answer as (a: Record<string, unknown>) => unknown)(args) : answer;
  }

  listen(event: string, callback: (payload: unknown) => void): () => void {
    let set = this.listeners.get(event);
    if (!set) this.listeners.set(event, (set = new Set()));
    set.add(callback);
    return () => set.delete(callback);
  }

  emit(event: string, payload: unknown): void {
    for (const callback of this.listeners.get(event) ?? []) callback(payload);
  }

  /** The names of the commands called, platform commands left out. */
  commands(): string[] {
    return this.calls.map((c) => c.cmd).filter((c) => !c.startsWith('platform:'));
  }

  install(): this {
    (globalThis as { __BRINVEX_IPC__?: Bridge }).__BRINVEX_IPC__ = this;
    return this;
  }
}

export function remove_bridge(): void {
  delete (globalThis as { __BRINVEX_IPC__?: Bridge }).__BRINVEX_IPC__;
}

/** A command failure as the program sends it. */
export function fail(type: string, data?: string): () => never {
  return () => {
    throw data === undefined ? { type } : { type, data };
  };
}
