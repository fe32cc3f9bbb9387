// SPDX-License-Identifier: MIT
// The start-up floor: a static program that does nothing.
int main()
{
    return 0;
}
