// Addresses of the maker's web site. The device page must be the one the program opens when the user
// accepts the update question.
export const DEVICE_PAGE_URL = 'https://www.brinvex.example/#device';
export const FIRMWARE_TUTORIAL_URL = 'https://www.brinvex.example/firmware-update';
