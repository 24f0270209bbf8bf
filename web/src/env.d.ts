/// <reference types="vite/client" />
declare module '*.vue' {
  import type { DefineComponent } from 'vue';
  const component: DefineComponent<object, object, unknown>;
  export default component;
}

/** The maker's web site, from the build setting BRINVEX_MAKER_SITE (vite.config.ts). */
declare const __BRINVEX_MAKER_SITE__: string;
