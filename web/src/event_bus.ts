import mitt from 'mitt';

// The interface's one application-wide event bus.
export type BusEvents = {
  'header-msg-update': { status: string; str: string };
};

export const event_bus = mitt<BusEvents>();
