#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/. The seeds are committed; run this again only to
change them."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
N4_FACTORS = (3, 9, 7, 1)  # thousands, hundreds, tens, ones
N3_FACTORS = (9, 7, 1)


def codes(digits, factors):
    return [(f * (d % 10)) % 10 for d, f in zip(digits, factors)]


def record(n, n3, n4, prev=None):
    c3, c4 = codes(n3, N3_FACTORS), codes(n4, N4_FACTORS)
    if prev is None:
        t3, t4 = [0] * 3, [0] * 4
    else:
        t3 = [(a - b) % 10 for a, b in zip(c3, prev[0])]
        t4 = [(a - b) % 10 for a, b in zip(c4, prev[1])]
    fields = (n3 + c3 + t3 + n4 + c4 + t4 + [d % 2 for d in n3] + [int(d >= 5) for d in n3] +
              [d % 2 for d in n4] + [int(d >= 5) for d in n4])
    no = str(n).ljust(3)[:3].encode()
    return no + struct.pack("<35h", *fields), (c3, c4)


def history(count, seed=7):
    out, prev, x = b"", None, seed
    for n in range(1, count + 1):
        x = (x * 1103515245 + 12345) % (1 << 31)
        n3 = [(x >> s) % 10 for s in (3, 9, 15)]
        n4 = [(x >> s) % 10 for s in (5, 11, 17, 23)]
        rec, prev = record(n, n3, n4, prev)
        out += rec
    return out


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def prediction(n, chars, values):
    return str(n).ljust(3)[:3].encode() + chars + struct.pack("<14h", *values)


def main():
    valid = history(1)
    put("fuzz_draw_record", "valid", valid)
    put("fuzz_draw_record", "zero", bytes(73))
    put("fuzz_draw_record", "ff", b"\xff" * 73)
    put("fuzz_draw_record", "digits10", b"1  " + struct.pack("<35h", *([10] * 35)))
    put("fuzz_draw_record", "three_and_tail", history(3) + b"\x01" * 40)

    put("fuzz_prediction_record", "reset", prediction(2, b"-" * 28, [10] * 14))
    put("fuzz_prediction_record", "stored", prediction(58, b"0123456789" * 2 + b"01234567",
                                                      [3, 0, 5, 0, 7, 0, 9, 0, 1, 0, 2, 0, 4, 0]))
    put("fuzz_prediction_record", "nul", bytes(59))
    put("fuzz_prediction_record", "ff_two", b"\xff" * 118)

    for i, text in enumerate(["123", " -12.5", "1e5", "32767.5", "-32768.5", "0x10", "１２３",
                              "", "abc", "2.5e-1", "+7", ".5", "1e400", "9" * 40, "12a4",
                              "1" + "0" * 400 + "e-1", "-0." + "0" * 400 + "1", "-1e-999",
                              "4e-324"]):
        put("fuzz_numbers", "text%02d" % i, text.encode())

    def run(target, choices, data):
        return struct.pack("<hB", target, choices) + data

    put("fuzz_history_run", "next_of_60", run(0, 1, history(60)))
    put("fuzz_history_run", "again_20_of_30", run(20, 1 | 8, history(30)))
    put("fuzz_history_run", "beyond_12", run(15, 2, history(12) + b"\x05" * 30))
    put("fuzz_history_run", "empty", run(1, 1, b""))
    put("fuzz_history_run", "ff_history", run(0, 5, b"\xff" * (73 * 20)))

    kaigo, n3, n4 = "回号".encode("cp932"), "ナンバーズ３".encode("cp932"), "ナンバーズ４".encode("cp932")
    csvs = {
        "plain": b"draw,n3,n4\n1,123,4567\n2,089,0012\n",
        "crlf_extra_columns": b"draw,date,n3,n4\r\n1,2020-01-01,123,4567\r\n2,2020-01-02,089,0012",
        "utf8_bom_japanese": "\ufeff回号,ナンバーズ3,ナンバーズ4\n5,123,4567\n".encode(),
        "cp932_header": kaigo + b"," + n3 + b"," + n4 + b"\r\n10,073,4509\r\n",
        "quoted": b'"draw","n3","n4","memo"\n"3","123","4567","a,""b"""\n',
        "quoted_line_break": b'draw,n3,n4,memo\n1,123,4567,"two\r\nlines"\n2,111,2222,x\n',
        "refused_lines": b"draw,n3,n4\n0,12,45678\n10001,1a3,4567\n3,123,4567\n3,123,4567\n",
        "no_header": b"1,123,4567\n",
        "half_width_kana": "DRAW,ﾅﾝﾊﾞｰｽﾞ3,ﾅﾝﾊﾞｰｽﾞ4\n5,123,4567\n".encode(),
        "lone_cr_blank_rows": b"\rdraw,n3,n4\r\r1,123,4567\r,,\r",
    }
    for name, data in csvs.items():
        put("fuzz_history_csv", name, data)

    pastes = {
        "result_lines": "第7106回 2026年11月3日(火) 123 4567\n第7107回 2026年11月4日(水) 089 0012\n",
        "full_width": "第７１０６回　２０２６年１１月３日（火）　１２３　４５６７\r\n",
        "table_tabs": "ナンバーズ4\t抽せん日\t回別\tナンバーズ3\n4567\t2026/11/03\t第7106回\t123\n",
        "blocks": "ナンバーズ3\n第7106回 123\n\nナンバーズ4\n第7106回 4567\n",
        "page": "第7106回\n抽せん日 2026年11月3日(火)\nナンバーズ3 123\nストレート 90,000円\nナンバーズ4 4567\n",
        "bad_lines": "第7106回 12 4567\n456 7890\n第0回 123 4567\n",
    }
    for name, text in pastes.items():
        put("fuzz_result_text", name, text.encode())
    put("fuzz_result_text", "cp932", "第7106回 123 4567\r\n".encode("cp932"))


if __name__ == "__main__":
    main()
