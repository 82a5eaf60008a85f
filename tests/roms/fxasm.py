#!/usr/bin/env python3
"""A small assembler for Super FX code, table-driven: each mnemonic lists its
operand forms, the ALT prefix it needs and its opcode.  It writes a flat
binary that a 65816 fixture includes with .incbin.

Source syntax, one statement a line, ';' starts a comment:
    label:                  a label (may stand before a statement)
    .org $9000              the address of the next byte (labels only)
    name = expression       a constant
    .byte e, ...  .word e, ...
    iwt r1, #$1234          instructions; registers r0-r15, immediates '#',
    stw (r3)                RAM addresses in parentheses, branch targets as
    bne loop                expressions
Expressions: numbers ($hex, %binary, decimal), labels and constants, and the
operators + - * / & | ^ << >> ( ).

Usage: fxasm.py SOURCE -o OUTPUT, or fxasm.py --self-test.
"""
import re
import sys

ALT1, ALT2, ALT3 = 0x3D, 0x3E, 0x3F

# mnemonic -> list of (operand form, prefix bytes, opcode).  Forms:
#   ''      no operand               'r'     register, opcode + n
#   'r1'    register 1-15            'r8'    register 8-13 (JMP, LJMP)
#   '(r)'   (r0)-(r11)               '#n'    4-bit constant, opcode + n
#   '#l'    LINK #1-#4               'e'     branch target
#   'r,#b'  IBT: register, byte      'r,#w'  IWT: register, word
#   'r,(s)' LMS: register, short RAM address (even, below 512)
#   '(s),r' SMS                      'r,(a)' LM    '(a),r' SM
#   'r,r'   MOVE Rd, Rs / MOVES Rd, Rs (two prefixes)
TABLE = {
    'stop': [('', [], 0x00)], 'nop': [('', [], 0x01)], 'cache': [('', [], 0x02)],
    'lsr': [('', [], 0x03)], 'rol': [('', [], 0x04)],
    'bra': [('e', [], 0x05)], 'bge': [('e', [], 0x06)], 'blt': [('e', [], 0x07)],
    'bne': [('e', [], 0x08)], 'beq': [('e', [], 0x09)], 'bpl': [('e', [], 0x0A)],
    'bmi': [('e', [], 0x0B)], 'bcc': [('e', [], 0x0C)], 'bcs': [('e', [], 0x0D)],
    'bvc': [('e', [], 0x0E)], 'bvs': [('e', [], 0x0F)],
    'to': [('r', [], 0x10)], 'with': [('r', [], 0x20)], 'from': [('r', [], 0xB0)],
    'move': [('r,r', [], 'move')], 'moves': [('r,r', [], 'moves')],
    'stw': [('(r)', [], 0x30)], 'stb': [('(r)', [ALT1], 0x30)],
    'loop': [('', [], 0x3C)], 'alt1': [('', [], ALT1)], 'alt2': [('', [], ALT2)], 'alt3': [('', [], ALT3)],
    'ldw': [('(r)', [], 0x40)], 'ldb': [('(r)', [ALT1], 0x40)],
    'plot': [('', [], 0x4C)], 'rpix': [('', [ALT1], 0x4C)], 'swap': [('', [], 0x4D)],
    'color': [('', [], 0x4E)], 'cmode': [('', [ALT1], 0x4E)], 'not': [('', [], 0x4F)],
    'add': [('r', [], 0x50), ('#n', [ALT2], 0x50)], 'adc': [('r', [ALT1], 0x50), ('#n', [ALT3], 0x50)],
    'sub': [('r', [], 0x60), ('#n', [ALT2], 0x60)], 'sbc': [('r', [ALT1], 0x60)],
    'cmp': [('r', [ALT3], 0x60)],
    'merge': [('', [], 0x70)],
    'and': [('r1', [], 0x70), ('#n', [ALT2], 0x70)], 'bic': [('r1', [ALT1], 0x70), ('#n', [ALT3], 0x70)],
    'mult': [('r', [], 0x80), ('#n', [ALT2], 0x80)], 'umult': [('r', [ALT1], 0x80), ('#n', [ALT3], 0x80)],
    'sbk': [('', [], 0x90)], 'link': [('#l', [], 0x90)], 'sex': [('', [], 0x95)],
    'asr': [('', [], 0x96)], 'div2': [('', [ALT1], 0x96)], 'ror': [('', [], 0x97)],
    'jmp': [('r8', [], 0x90)], 'ljmp': [('r8', [ALT1], 0x90)], 'lob': [('', [], 0x9E)],
    'fmult': [('', [], 0x9F)], 'lmult': [('', [ALT1], 0x9F)],
    'ibt': [('r,#b', [], 0xA0)], 'lms': [('r,(s)', [ALT1], 0xA0)], 'sms': [('(s),r', [ALT2], 0xA0)],
    'hib': [('', [], 0xC0)], 'or': [('r1', [], 0xC0), ('#n', [ALT2], 0xC0)],
    'xor': [('r1', [ALT1], 0xC0), ('#n', [ALT3], 0xC0)],
    'inc': [('r', [], 0xD0)], 'dec': [('r', [], 0xE0)],
    'getc': [('', [], 0xDF)], 'ramb': [('', [ALT2], 0xDF)], 'romb': [('', [ALT3], 0xDF)],
    'getb': [('', [], 0xEF)], 'getbh': [('', [ALT1], 0xEF)], 'getbl': [('', [ALT2], 0xEF)],
    'getbs': [('', [ALT3], 0xEF)],
    'iwt': [('r,#w', [], 0xF0)], 'lm': [('r,(a)', [ALT1], 0xF0)], 'sm': [('(a),r', [ALT2], 0xF0)],
}


class AsmError(Exception):
    pass


def parse_register(text, low=0, high=15):
    m = re.fullmatch(r'r(\d+)', text.strip(), re.IGNORECASE)
    if not m or not low <= int(m.group(1)) <= high:
        raise AsmError(f'expected a register r{low}-r{high}, not "{text.strip()}"')
    return int(m.group(1))


def evaluate(text, symbols, final):
    """The value of an expression; unknown names are 0 until the final pass."""
    def name(m):
        word = m.group(0)
        if word in symbols:
            return str(symbols[word])
        if final:
            raise AsmError(f'unknown name "{word}"')
        return '0'
    expr = re.sub(r'\$([0-9A-Fa-f]+)', lambda m: str(int(m.group(1), 16)), text)
    expr = re.sub(r'%([01]+)', lambda m: str(int(m.group(1), 2)), expr)
    expr = re.sub(r'[A-Za-z_][A-Za-z0-9_]*', name, expr)
    if not re.fullmatch(r'[0-9\s+\-*/&|^<>()]*', expr) or not expr.strip():
        raise AsmError(f'bad expression "{text}"')
    return int(eval(expr.replace('/', '//'), {'__builtins__': {}}, {}))


def split_operands(text):
    return [part.strip() for part in text.split(',')] if text.strip() else []


def encode(mnemonic, operands, address, symbols, final):
    forms = TABLE.get(mnemonic.lower())
    if forms is None:
        raise AsmError(f'unknown mnemonic "{mnemonic}"')
    ops = split_operands(operands)
    errors = []
    for form, prefix, opcode in forms:
        try:
            return list(prefix) + encode_form(form, opcode, ops, address + len(prefix), symbols, final)
        except AsmError as error:
            errors.append(str(error))
    raise AsmError(f'{mnemonic} {operands}: ' + '; '.join(errors))


def immediate(text):
    if not text.startswith('#'):
        raise AsmError(f'expected an immediate, not "{text}"')
    return text[1:]


def address_operand(text):
    m = re.fullmatch(r'\((.*)\)', text)
    if not m:
        raise AsmError(f'expected (address), not "{text}"')
    return m.group(1)


def encode_form(form, opcode, ops, address, symbols, final):
    count = {'': 0, 'r': 1, 'r1': 1, 'r8': 1, '(r)': 1, '#n': 1, '#l': 1, 'e': 1}.get(form, 2)
    if len(ops) != count:
        raise AsmError(f'{count} operand(s) expected')
    if form == '':
        return [opcode]
    if form in ('r', 'r1', 'r8'):
        if ops[0].startswith('#'):
            raise AsmError('a register expected')
        low, high = {'r': (0, 15), 'r1': (1, 15), 'r8': (8, 13)}[form]
        return [opcode + parse_register(ops[0], low, high)]
    if form == '(r)':
        return [opcode + parse_register(address_operand(ops[0]), 0, 11)]
    if form in ('#n', '#l'):
        n = evaluate(immediate(ops[0]), symbols, final)
        low, high = (1, 4) if form == '#l' else (0, 15)
        if not low <= n <= high:
            raise AsmError(f'constant {n} outside {low}-{high}')
        return [opcode + n]
    if form == 'e':
        target = evaluate(ops[0], symbols, final)
        offset = target - (address + 2)
        if final and not -128 <= offset <= 127:
            raise AsmError(f'branch target {target:#x} out of reach')
        return [opcode, offset & 0xFF]
    if form == 'r,#b':
        value = evaluate(immediate(ops[1]), symbols, final)
        if final and not -128 <= value <= 255:
            raise AsmError(f'byte {value} out of range')
        return [opcode + parse_register(ops[0]), value & 0xFF]
    if form == 'r,#w':
        value = evaluate(immediate(ops[1]), symbols, final) & 0xFFFF
        return [opcode + parse_register(ops[0]), value & 0xFF, value >> 8]
    if form in ('r,(s)', '(s),r'):
        reg, addr = (ops[0], ops[1]) if form == 'r,(s)' else (ops[1], ops[0])
        a = evaluate(address_operand(addr), symbols, final)
        if final and (a & 1 or not 0 <= a < 512):
            raise AsmError(f'short address {a:#x} must be even and below $200')
        return [opcode + parse_register(reg), (a >> 1) & 0xFF]
    if form in ('r,(a)', '(a),r'):
        reg, addr = (ops[0], ops[1]) if form == 'r,(a)' else (ops[1], ops[0])
        a = evaluate(address_operand(addr), symbols, final) & 0xFFFF
        return [opcode + parse_register(reg), a & 0xFF, a >> 8]
    if form == 'r,r':
        destination, source = parse_register(ops[0]), parse_register(ops[1])
        if opcode == 'move':
            return [0x20 + source, 0x10 + destination]
        return [0x20 + destination, 0xB0 + source]
    raise AsmError(f'unknown form {form}')


def assemble(source, name='<source>'):
    lines = source.splitlines()
    symbols = {}
    for final in (False, True):
        out = bytearray()
        address = 0
        for number, raw in enumerate(lines, 1):
            line = raw.split(';', 1)[0].strip()
            try:
                m = re.match(r'([A-Za-z_][A-Za-z0-9_]*):\s*(.*)', line)
                if m:
                    symbols[m.group(1)] = address
                    line = m.group(2)
                if not line:
                    continue
                m = re.fullmatch(r'([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.+)', line)
                if m:
                    symbols[m.group(1)] = evaluate(m.group(2), symbols, final)
                    continue
                word, _, rest = line.partition(' ')
                if word == '.org':
                    address = evaluate(rest, symbols, True)
                    continue
                if word in ('.byte', '.word'):
                    for part in split_operands(rest):
                        value = evaluate(part, symbols, final)
                        data = [value & 0xFF] if word == '.byte' else [value & 0xFF, (value >> 8) & 0xFF]
                        out += bytes(data)
                        address += len(data)
                    continue
                code = encode(word, rest, address, symbols, final)
                out += bytes(code)
                address += len(code)
            except AsmError as error:
                raise AsmError(f'{name}:{number}: {error}') from None
    return bytes(out)


# Encodings checked against the instruction set's opcode map.
SELF_TEST = [
    ('stop', '00'), ('nop', '01'), ('cache', '02'), ('lsr', '03'), ('rol', '04'),
    ('to r5', '15'), ('with r15', '2f'), ('from r14', 'be'), ('move r4, r3', '23 14'),
    ('moves r3, r4', '23 b4'), ('stw (r11)', '3b'), ('stb (r2)', '3d 32'), ('loop', '3c'),
    ('ldw (r0)', '40'), ('ldb (r5)', '3d 45'), ('plot', '4c'), ('rpix', '3d 4c'), ('swap', '4d'),
    ('color', '4e'), ('cmode', '3d 4e'), ('not', '4f'), ('add r1', '51'), ('add #3', '3e 53'),
    ('adc r15', '3d 5f'), ('adc #1', '3f 51'), ('sub r2', '62'), ('sub #2', '3e 62'),
    ('sbc r3', '3d 63'), ('cmp r4', '3f 64'), ('merge', '70'), ('and r1', '71'), ('and #15', '3e 7f'),
    ('bic r2', '3d 72'), ('bic #1', '3f 71'), ('mult r6', '86'), ('mult #2', '3e 82'),
    ('umult r7', '3d 87'), ('umult #3', '3f 83'), ('sbk', '90'), ('link #4', '94'), ('sex', '95'),
    ('asr', '96'), ('div2', '3d 96'), ('ror', '97'), ('jmp r11', '9b'), ('ljmp r8', '3d 98'),
    ('lob', '9e'), ('fmult', '9f'), ('lmult', '3d 9f'), ('ibt r3, #-128', 'a3 80'),
    ('ibt r3, #$7f', 'a3 7f'), ('lms r0, ($1fe)', '3d a0 ff'), ('sms ($2), r1', '3e a1 01'),
    ('hib', 'c0'), ('or r1', 'c1'), ('or #5', '3e c5'), ('xor r15', '3d cf'), ('xor #15', '3f cf'),
    ('inc r14', 'de'), ('dec r0', 'e0'), ('getc', 'df'), ('ramb', '3e df'), ('romb', '3f df'),
    ('getb', 'ef'), ('getbh', '3d ef'), ('getbl', '3e ef'), ('getbs', '3f ef'),
    ('iwt r15, #$1234', 'ff 34 12'), ('lm r1, ($0101)', '3d f1 01 01'), ('sm ($fffe), r2', '3e f2 fe ff'),
]


def self_test():
    failures = 0
    for text, expected in SELF_TEST:
        got = assemble(text).hex(' ')
        if got != expected:
            print(f'"{text}": {got}, expected {expected}')
            failures += 1
    # Branches count from the byte after their operand; labels may come later.
    got = assemble('.org $8000\nback: nop\n bne back\n bra ahead\n nop\nahead: stop').hex(' ')
    if got != '01 08 fd 05 01 01 00':
        print(f'branches: {got}')
        failures += 1
    for bad in ('add r16', 'and r0', 'jmp r7', 'stw (r12)', 'link #5', 'lms r0, ($1)', 'bra 300', 'frob',
                'ibt r1, #300'):
        try:
            assemble(bad)
            print(f'"{bad}" was accepted')
            failures += 1
        except AsmError:
            pass
    print('fxasm self-test: ' + ('ok' if not failures else f'{failures} failure(s)'))
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 4 or argv[2] != '-o':
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    try:
        with open(argv[1]) as f:
            code = assemble(f.read(), argv[1])
    except (OSError, AsmError) as error:
        print(f'fxasm: {error}', file=sys.stderr)
        return 1
    with open(argv[3], 'wb') as f:
        f.write(code)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
