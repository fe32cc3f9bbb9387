// SPDX-License-Identifier: MIT
// A program's file in a browser: fetched from beside the bundle (its wasm/ folder).
export async function load_program(url) {
  const response = await fetch(url);
  if (!response.ok)
    throw new Error(`veltrand: ${url}: ${response.status} ${response.statusText}`);
  return response.arrayBuffer();
}
