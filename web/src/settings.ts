// Addresses of the maker's web site, the build setting BRINVEX_MAKER_SITE. The device page is the one
// the core opens when the user accepts the update question (the site followed by "#device").
export const DEVICE_PAGE_URL = `${__BRINVEX_MAKER_SITE__}#device`;
export const FIRMWARE_TUTORIAL_URL = new URL('firmware-update', __BRINVEX_MAKER_SITE__).href;
