#!/usr/bin/env python3
"""A large unread.json whose texts vary the way real notifications do.

  bench/varied_feed.py DEMO_UNREAD OUT ROUND ITEMS

Items are modelled on the demo feed's (kinds, repositories, people, links),
each with a key of its own; titles and bodies are built from Korean and
English sentences of very different lengths: one-word titles and titles
that wrap twice, empty bodies, one-liners and bodies of several
paragraphs, with `code spans`, fenced blocks, long unbreakable words
(paths, hashes, links, identifiers), lists and numbers. No two texts are
the same, so no two cards share a height measurement. Every fourth item is
a reply on one of the user's own items, so threads form. ROUND changes the
texts and the time, so a feed replaced by the next round is another feed.
Prints the size of OUT in bytes.
"""
import json
import random
import sys

KO = [
    "리뷰 부탁드립니다", "배포 전에 확인해 주세요", "테스트가 간헐적으로 실패합니다",
    "로그인 화면에서 오류가 납니다", "캐시를 비우면 해결됩니다", "설정 파일 경로가 바뀌었습니다",
    "이번 변경으로 응답 시간이 줄었습니다", "롤백 절차를 문서에 추가했습니다",
    "재현 방법은 아래와 같습니다", "어제 회의에서 이야기한 내용 정리입니다",
    "권한이 없어서 머지가 막혀 있어요", "의존성 버전을 올렸습니다", "마이그레이션이 끝났습니다",
    "지표가 이상하게 튀는 구간이 있습니다", "이 부분은 다음 스프린트로 미루겠습니다",
    "좋습니다", "확인했습니다", "감사합니다!", "네", "수정했습니다",
]
EN = [
    "LGTM, one nit below", "Could you rebase on main before merging?",
    "The flaky test is back on CI", "This breaks the login flow on Safari",
    "Bumped the dependency to fix the advisory", "See the trace attached to the run",
    "We should probably split this into two PRs", "Works on my machine, but not in staging",
    "Thanks!", "Done", "Ping", "Any update on this?", "Reverted in the follow-up",
    "The p99 latency went from 120 ms to 85 ms after this change",
]
CODE = [
    "`main`", "`routes.yaml`", "`npm ci`", "`Ctrl+Enter`", "`git rebase -i HEAD~3`",
    "`std::stable_sort`", "`SELECT * FROM users WHERE id = $1`", "`--no-verify`",
    "`terraform plan`", "`QThreadPool::waitForDone()`", "`p99`", "`null`",
]
LONG = [
    "/home/minji/src/api-gateway/internal/routing/table/hot_reload_watcher_test.go",
    "https://github.com/trondel-team/infra/actions/runs/12873340561/job/35891234567#step:7:1042",
    "a3f9c2e71b04d5e68f9a0b1c2d3e4f5a6b7c8d9e",
    "ThisIsAnExtremelyLongIdentifierNameThatNobodyWouldBreakAnywhereInTheMiddleOfIt",
    "feature/very-long-branch-name-for-the-quarterly-billing-migration-and-cleanup",
    "에러메시지에공백이하나도없는아주긴한국어문장이그대로붙어서들어온경우입니다",
    "ERR_CONNECTION_REFUSED_WHILE_FETCHING_UPSTREAM_MANIFEST",
]


def sentence(rnd, n):
    pool = rnd.choice((KO, KO, EN))
    words = rnd.choice(pool).split(" ")
    if rnd.random() < 0.35:
        words.insert(rnd.randrange(len(words) + 1), rnd.choice(CODE))
    if rnd.random() < 0.12:
        words.insert(rnd.randrange(len(words) + 1), rnd.choice(LONG))
    if rnd.random() < 0.3:
        words.insert(rnd.randrange(len(words) + 1), "#%d" % (n % 9973 + rnd.randrange(100)))
    return " ".join(words)


def title(rnd, n):
    shape = rnd.random()
    if shape < 0.1:
        return rnd.choice(("fix", "WIP", "배포", "v2.%d" % (n % 40), "Hotfix"))
    count = 1 if shape < 0.6 else 2 if shape < 0.9 else 4
    text = ": ".join(sentence(rnd, n) for _ in range(count))
    return "%s (%d)" % (text, n)


def body(rnd, n):
    shape = rnd.random()
    if shape < 0.12:
        return ""
    if shape < 0.45:
        return sentence(rnd, n)
    parts = []
    for _ in range(rnd.choice((1, 2, 3, 3, 5, 8))):
        kind = rnd.random()
        if kind < 0.15:
            parts.append("```\n%s\n%s\n```" % (rnd.choice(LONG), rnd.choice(CODE).strip("`")))
        elif kind < 0.35:
            parts.append("\n".join("- " + sentence(rnd, n) for _ in range(rnd.randrange(2, 6))))
        elif kind < 0.45:
            parts.append("## " + sentence(rnd, n))
        else:
            parts.append(" ".join(sentence(rnd, n) + "." for _ in range(rnd.randrange(1, 6))))
    return "\n\n".join(parts)


def main():
    src_path, out, round_, n_items = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    d = json.load(open(src_path))
    src = d["unread"]
    mine = [s for s in d.get("sent") or [] if s.get("url")]
    items = []
    for n in range(n_items):
        it = dict(src[n % len(src)])
        rnd = random.Random(n * 1009 + round_ * 7919)
        it["key"] = "%s:%d:%d" % (it["key"], round_, n)
        it["title"] = title(rnd, n)
        it["body"] = body(rnd, n)
        if mine and n % 4 == 0:
            it["url"] = mine[n % len(mine)]["url"]
        items.append(it)
    text = json.dumps(dict(d, unread=items, at=d["at"] + round_), ensure_ascii=False)
    with open(out, "w") as f:
        f.write(text)
    print(len(text.encode()))


if __name__ == "__main__":
    main()
