#!/usr/bin/env python3
"""Writes the x87 instructions of the interleaved orbits in
draw/escape_x87_lanes.cpp (RunThreeLanes, RunTwoLanes).

Usage: scripts/gen_x87_lanes.py LANES   (3 or 2)

It follows the register stack while it writes each orbit's step, so that the
operands are where the instructions expect them, and adds a comment with the
stack after every instruction. The step is the plain loop's:
xx = zx zx, yy = zy zy, s = xx + yy, s > g (escape), yy again,
d = xx - yy, t = zx + zx, p = t zy, zy = p + cy, zx = d + cx.
Memory (the Lanes struct): zx[3] at 0, zy[3] at 48, cx[3] at 96, cy[3] at 144,
g at 192. Each lane has its own cy, so its orbits may come from several rows.
"""
import sys

SLOTS = 3


def zx_at(k):
    return 16 * k


def zy_at(k):
    return 16 * (SLOTS + k)


def cx_at(k):
    return 16 * (2 * SLOTS + k)


def cy_at(k):
    return 16 * (3 * SLOTS + k)


G_AT = 16 * 4 * SLOTS


class Stack:
    """The x87 register stack by value name, st(0) first."""

    def __init__(self, names):
        self.names = list(names)
        self.lines = []

    def emit(self, instruction, show_stack=True):
        self.lines.append((instruction, ' '.join(self.names) if show_stack else ''))

    def at(self, name):
        return self.names.index(name)

    def exchange(self, i):
        self.names[0], self.names[i] = self.names[i], self.names[0]
        self.emit('fxch %%st(%d)' % i)

    def to_top(self, name):
        if self.at(name):
            self.exchange(self.at(name))

    def copy(self, source, name):
        i = self.at(source)
        self.names.insert(0, name)
        self.emit('fld %%st(%d)' % i)

    def load(self, offset, name):
        self.names.insert(0, name)
        self.emit('fldt %d(%%[p])' % offset)

    def square(self, name):
        assert self.at(name) == 0
        self.emit('fmul %st(0), %st')

    def double(self, name, result):
        self.to_top(name)
        self.names[0] = result
        self.emit('fadd %st(0), %st')

    def operate(self, op, dst, src, result, pop=False):
        """dst = dst op src for op in add, mul, sub (dst - src)."""
        if self.at(dst) and self.at(src):
            self.to_top(dst)
        if self.at(dst) == 0:
            assert not pop
            i = self.at(src)
            self.names[0] = result
            self.emit('f%s %%st(%d), %%st' % (op, i))
        else:
            # st(i) = st(i) op st(0): AT&T names the subtraction of this form
            # fsubr (verified by the tests).
            assert pop or op != 'sub'
            i = self.at(dst)
            self.names[i] = result
            if pop:
                self.names.pop(0)
            mnemonic = {'add': 'add', 'mul': 'mul', 'sub': 'subr'}[op]
            self.emit('f%s%s %%st, %%st(%d)' % (mnemonic, 'p' if pop else '', i))

    def pop(self):
        self.names.pop(0)
        self.emit('fstp %st(0)')

    def restore(self, order):
        while self.names != order:
            place = order.index(self.names[0])
            if place:
                self.exchange(place)
            else:
                self.exchange(next(i for i, n in enumerate(order) if self.names[i] != n))


def step(stack, k, escapes):
    zx, zy = 'zx%d' % k, 'zy%d' % k
    stack.lines.append(('// Orbit %d.' % k, ''))
    stack.copy(zx, 'xx')
    stack.square('xx')
    stack.copy(zy, 'yy')
    stack.square('yy')
    stack.operate('add', 'yy', 'xx', 's')
    stack.to_top('s')
    stack.names.pop(0)
    stack.emit('fcompl %d(%%[p])' % G_AT)
    stack.emit('fnstsw %ax', False)
    stack.emit('testb $0x45, %ah', False)  # C3, C2, C0 clear: s > g
    stack.emit('jz %df' % (5 + k), False)
    escapes.append(list(stack.names))
    stack.copy(zy, 'yy')
    stack.square('yy')
    stack.operate('sub', 'xx', 'yy', 'd', pop=True)
    stack.double(zx, 't')
    stack.operate('mul', zy, 't', 'p', pop=True)
    stack.load(cy_at(k), 'cy')
    stack.operate('add', 'p', 'cy', zy, pop=True)
    stack.load(cx_at(k), 'cx')
    stack.operate('add', 'd', 'cx', zx, pop=True)


def asm_line(instruction, stack):
    if instruction.endswith(':'):
        return '      "%s\\n"' % instruction
    if instruction.startswith('//'):
        return '      %s' % instruction
    text = '      "%s\\n\\t"' % instruction.replace('%', '%%').replace('%%[', '%[')
    return text + (' // ' + stack if stack else '')


def main():
    lanes = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    order = [n for k in range(lanes) for n in ('zx%d' % k, 'zy%d' % k)]
    out = []
    for k in reversed(range(lanes)):
        out += [('fldt %d(%%[p])' % zy_at(k), ''), ('fldt %d(%%[p])' % zx_at(k), '')]
    out += [('.p2align 4', ''), ('1:', '')]
    loop = Stack(order)
    escapes = []
    for k in range(lanes):
        step(loop, k, escapes)
    loop.restore(order)
    out += loop.lines
    out += [('dec %[left]', ''), ('jnz 1b', ''), ('xorl %[code], %[code]', ''), ('jmp 4f', '')]
    # An escaped orbit's values are not needed: the stack keeps its shape.
    for k, names in enumerate(escapes):
        exit_stack = Stack(names)
        exit_stack.lines.append(('%d:' % (5 + k), ''))
        while exit_stack.names[0] not in order:
            exit_stack.pop()
        exit_stack.restore(order)
        exit_stack.emit('movl $%d, %%[code]' % (k + 1), False)
        exit_stack.emit('jmp 4f', False)
        out += exit_stack.lines
    out.append(('4:', ''))
    for k in range(lanes):
        out += [('fstpt %d(%%[p])' % zx_at(k), ''), ('fstpt %d(%%[p])' % zy_at(k), '')]
    for instruction, stack in out:
        if instruction == '.p2align 4':
            print('      ".p2align 4\\n"')
        else:
            print(asm_line(instruction, stack))


main()
