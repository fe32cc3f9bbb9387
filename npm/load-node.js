// SPDX-License-Identifier: MIT
// A program's file in Node: read from the package's folder.
import {readFile} from 'node:fs/promises';

export function load_program(url) {
  return readFile(url);
}
