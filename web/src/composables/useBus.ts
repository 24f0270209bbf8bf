// Bus subscriptions held while the calling component lives: subscribed at set-up, withdrawn when it
// is taken down, so that each event reaches each live component once.
import { onUnmounted } from 'vue';
import { event_bus, type BusEvents } from '../event_bus';

export type BusHandlers = { [K in keyof BusEvents]?: (payload: BusEvents[K]) => void };

export function useBus(handlers: BusHandlers): void {
  const entries = Object.entries(handlers) as [keyof BusEvents, (payload: unknown) => void][];
  for (const [name, handler] of entries) event_bus.on(name, handler);
  onUnmounted(() => {
    for (const [name, handler] of entries) event_bus.off(name, handler);
  });
}
