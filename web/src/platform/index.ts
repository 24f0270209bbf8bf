// The page's only door to the desktop program: commands, events, the window, the store files and the
// OS type. Everything else of the interface reaches the program through this module.

/** The object the program puts into its own pages before any script runs. */
export interface Bridge {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (payload: unknown) => void): () => void;
  readonly osType: string;
}

declare global {
  interface Window {
    __BRINVEX_IPC__?: Bridge;
  }
}

export type Unlisten = () => void;

function bridge(): Bridge {
  const b = (globalThis as { __BRINVEX_IPC__?: Bridge }).__BRINVEX_IPC__;
  if (!b) {
    throw new Error('the desktop program is not reachable from this page');
  }
  return b;
}

/**
 * Invokes a command of the program. Resolves with its JSON result; rejects with its failure: the
 * command error object ({type, data?}) or a text of the program's IPC layer (unknown command, bad
 * arguments).
 */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return (await bridge().invoke(cmd, args)) as T;
}

/** Calls `callback` with the payload of every event `event` from the program until unlistened. */
export function listen<T = unknown>(event: string, callback: (payload: T) => void): Unlisten {
  return bridge().listen(event, (payload) => callback(payload as T));
}

/**
 * Tells the program that the page's listeners are in place: events it emitted before are delivered
 * now, in order. Call once, after the interface has been set up.
 */
export async function ready(): Promise<void> {
  await bridge().invoke('platform:ready', {});
}

/** The operating system's name: "linux", "windows" or "macos". */
export function osType(): string {
  return bridge().osType;
}

export type Theme = 'light' | 'dark';

/** The program's one window, "main". */
export const currentWindow = {
  label: 'main',
  /** Sets the inner size in logical pixels. */
  async setSize(width: number, height: number): Promise<void> {
    await bridge().invoke('platform:window.set_size', { width, height });
  },
  async show(): Promise<void> {
    await bridge().invoke('platform:window.show', {});
  },
  /** Calls `callback` with the new theme whenever the system's theme changes. */
  onThemeChanged(callback: (theme: Theme) => void): Unlisten {
    return listen<Theme>('platform:theme-changed', callback);
  },
};

/** A key-value store file in the program's data folder, such as ".settings.dat". */
export class Store {
  private constructor(readonly name: string) {}

  /** Opens the store file, reading it when it exists. */
  static async load(name: string): Promise<Store> {
    await bridge().invoke('platform:store.load', { name });
    return new Store(name);
  }

  /** The value under `key`, or undefined when there is none. */
  async get<T = unknown>(key: string): Promise<T | undefined> {
    const value = await bridge().invoke('platform:store.get', { name: this.name, key });
    return value === null ? undefined : (value as T);
  }

  async set(key: string, value: unknown): Promise<void> {
    await bridge().invoke('platform:store.set', { name: this.name, key, value: value === undefined ? null : value });
  }

  /** Writes the store file. */
  async save(): Promise<void> {
    await bridge().invoke('platform:store.save', { name: this.name });
  }
}
