#!/usr/bin/env python3
"""Writes resources/notation/ja.html and en.html, the notation help pages.

Every example is rendered by the program's own converter (brisko-cli convert), so the result shown
beside it is exactly what a page shows. Run after changing a converter or a shipped plugin:

    scripts/make-notation-help.py build/core/bin/brisko-cli
"""
import html
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "resources")

# (id, Japanese title, English title, notation, [(Japanese note, English note, example), ...]).
# An example is either one text for both pages or a pair (Japanese text, English text).
PUKIWIKI = [
    ("pw-heading", "見出し", "Headings", [
        ("行頭の * の数が見出しのレベルです（3つまで）。見出しは目次に載ります。",
         "The number of * at the start of the line is the level (up to three). Headings appear in the table of contents.",
         ("* 大見出し\n** 中見出し\n*** 小見出し", "* Chapter\n** Section\n*** Subsection")),
    ]),
    ("pw-paragraph", "段落と改行", "Paragraphs and line breaks", [
        ("続く行は一つの段落になり、空行で段落が終わります。行末の ~ は改行です。",
         "Consecutive lines form one paragraph; an empty line ends it. A ~ at the end of a line breaks the line.",
         ("一行目と\n同じ段落の続き\n\n次の段落の行末で改行~\n次の行", "First line and\nthe same paragraph\n\nA line break here~\nnext line")),
        ("行頭の ~ は、リストや引用の中でも新しい段落を始めます。",
         "A ~ at the start of a line starts a new paragraph, also inside lists and quotes.",
         ("- 項目\n~項目の中の段落", "- item\n~a paragraph inside the item")),
        ("// で始まる行はコメントで、表示されません。",
         "A line starting with // is a comment and is not shown.",
         ("表示される\n// 表示されない\n続き", "shown\n// not shown\ncontinued")),
    ]),
    ("pw-quote", "引用", "Block quotes", [
        ("> で引用、>> >>> で入れ子になります。< で引用を抜けます（<< は一段だけ戻ります）。",
         "> starts a quote, >> and >>> nest it. < leaves the quotes (<< returns to the first level).",
         ("> 引用\n>> さらに引用\n<\n引用の外", "> quoted\n>> quoted deeper\n<\noutside the quote")),
    ]),
    ("pw-list", "リスト", "Lists", [
        ("- は箇条書き、+ は番号付きリストです。記号の数が入れ子のレベルです（3つまで）。",
         "- makes a bullet list, + a numbered list. The number of marks is the nesting level (up to three).",
         ("- りんご\n-- ふじ\n- みかん\n+ 一番目\n++ 一の一\n+ 二番目", "- apple\n-- crisp\n- orange\n+ first\n++ first a\n+ second")),
        (":用語|説明 は定義リストです。",
         ":term|detail makes a definition list.",
         (":Wiki|だれでも書けるページ\n:PukiWiki|記法の一つ", ":Wiki|pages anyone can write\n:PukiWiki|one of the notations")),
    ]),
    ("pw-pre", "整形済みテキスト", "Preformatted text", [
        ("行頭が空白かタブの行は、そのまま表示されます。",
         "Lines starting with a blank or a tab are shown as they are.",
         " int main() {\n   return 0;\n }"),
    ]),
    ("pw-rule", "水平線", "Horizontal rule", [
        ("---- で水平線を引きます。", "---- draws a horizontal rule.", ("上\n----\n下", "above\n----\nbelow")),
    ]),
    ("pw-align", "寄せ", "Alignment", [
        ("LEFT: CENTER: RIGHT: で、その段落を左・中央・右に寄せます（大文字のみ）。",
         "LEFT:, CENTER: and RIGHT: (in capitals) align the paragraph.",
         ("CENTER:中央寄せ\nRIGHT:右寄せ", "CENTER:centred\nRIGHT:right-aligned")),
    ]),
    ("pw-table", "表", "Tables", [
        ("| で区切った行が表になります。行末の h はヘッダー行、f はフッター行です。~ で始まるセルは見出しセルです。",
         "Lines divided by | form a table. A row ending in h is a header row, f a footer row. A cell starting with ~ is a header cell.",
         ("|~名前|~値|h\n|a|1|\n|b|2|\n|合計|3|f", "|~Name|~Value|h\n|a|1|\n|b|2|\n|Total|3|f")),
        ("> だけのセルは右のセルと結合し、~ だけのセルは上のセルと結合します。",
         "A cell of > alone joins the cell to its right; a cell of ~ alone joins the cell above.",
         "|>|wide|\n|a|b|\n|~|c|"),
        ("行末の c は書式行で、それ以降の列の書式を決めます。セルの先頭に LEFT: CENTER: RIGHT: BGCOLOR(色): COLOR(色): SIZE(数): BOLD: を書けます。",
         "A row ending in c sets the formats of the columns below it. A cell may start with LEFT:, CENTER:, RIGHT:, BGCOLOR(colour):, COLOR(colour):, SIZE(number): and BOLD:.",
         "|CENTER:|RIGHT:|c\n|x|1|\n|BGCOLOR(#ddd):BOLD:y|COLOR(red):2|"),
        ("行頭が , の行はカンマ区切りの表です。== は左のセルと結合し、前後に空白のあるセルは中央寄せです。",
         "Lines starting with , form a comma-separated table. == joins a cell to the one on its left; a cell with blanks on both sides is centred.",
         ",a,==,b\n, x ,y,z"),
    ]),
    ("pw-inline", "文字の装飾", "Text styles", [
        ("'' で太字、''' で斜体、%% で取り消し線、%%% で挿入です。",
         "'' makes bold, ''' italic, %% struck through and %%% inserted text.",
         ("''太字'' '''斜体''' %%取り消し%% %%%挿入%%%", "''bold'' '''italic''' %%deleted%% %%%inserted%%%")),
    ]),
    ("pw-entity", "文字参照", "Character references", [
        ("&名前; や &#数字; &#x16進; で文字を書けます。&heart; &smile; &bigsmile; &huh; &oh; &wink; &sad; &worried; も使えます。",
         "&name;, &#number; and &#xhex; write characters; &heart;, &smile;, &bigsmile;, &huh;, &oh;, &wink;, &sad; and &worried; are also available.",
         "&copy; &#x41; &#66; &heart; &smile; &wink;"),
    ]),
    ("pw-link", "リンク", "Links", [
        ("[[ページ名]] でページへのリンク、[[表示>ページ名]] で表示文字を変えたリンク、[[表示>URL]] で外部へのリンクです。存在しないページはリンクになりません。URL はそのままリンクになり、画像の URL は画像になります。",
         "[[page name]] links to a page, [[text>page name]] shows other text, [[text>URL]] links outside. A page that does not exist is not linked. A URL becomes a link by itself; the URL of an image shows the image.",
         ("[[Home]] [[ホーム>Home]] [[ないページ]]\n[[例>https://example.com/]] https://example.com/", "[[Home]] [[Start>Home]] [[No such page]]\n[[Example>https://example.com/]] https://example.com/")),
    ]),
    ("pw-footnote", "注釈", "Footnotes", [
        ("(( )) の中は注釈になり、ページの最後にまとめて表示されます。",
         "Text inside (( )) becomes a footnote, listed at the end of the page.",
         ("本文((注釈の文))の続き", "body text((the footnote's text)) continued")),
    ]),
    ("pw-plugin", "プラグイン", "Plugins", [
        ("行頭の #名前(引数) はブロックのプラグイン、行中の &名前(引数){本文}; はインラインのプラグインです。使えるプラグインは下の「プラグイン」の節にあります。読み込まれていない名前はそのまま文字として表示されます。",
         "#name(arguments) at the start of a line calls a block plugin, &name(arguments){body}; inside a line an inline plugin. The shipped plugins are listed in the section Plugins below. A name that is not loaded is shown as text.",
         ("&color(red){赤い文字};\n#unknown(1)", "&color(red){red text};\n#unknown(1)")),
    ]),
]

MARKDOWN = [
    ("md-heading", "見出し", "Headings", [
        ("行頭の # の数が見出しのレベルです（6つまで）。文字の下に === や --- を引いても見出しになります。",
         "The number of # at the start of the line is the level (up to six). A line of === or --- under text also makes a heading.",
         ("# 見出し1\n## 見出し2\n### 見出し3\n見出し1\n===\n見出し2\n---", "# Heading 1\n## Heading 2\n### Heading 3\nHeading 1\n===\nHeading 2\n---")),
    ]),
    ("md-paragraph", "段落と改行", "Paragraphs and line breaks", [
        ("続く行は一つの段落になり、空行で段落が終わります。行末の空白2つか \\ で改行します。",
         "Consecutive lines form one paragraph; an empty line ends it. Two blanks or a \\ at the end of a line break it.",
         ("一行目と\n同じ段落の続き\n\n空白2つで改行  \n\\ で改行\\\n次の行", "First line and\nthe same paragraph\n\nTwo blanks break  \na backslash breaks\\\nnext line")),
    ]),
    ("md-quote", "引用", "Block quotes", [
        ("> で引用です。> を重ねると入れ子になります。", "> starts a quote; repeated > nest it.",
         ("> 引用\n> > さらに引用", "> quoted\n> > quoted deeper")),
    ]),
    ("md-list", "リスト", "Lists", [
        ("- * + は箇条書き、1. や 1) は番号付きリストです。字下げすると入れ子になります。",
         "-, * and + make a bullet list, 1. or 1) a numbered list. Indent items to nest them.",
         ("- りんご\n  - ふじ\n- みかん\n\n1. 一番目\n2. 二番目", "- apple\n  - crisp\n- orange\n\n1. first\n2. second")),
        ("[ ] と [x] でチェックボックス付きのタスクリストになります。",
         "[ ] and [x] make a task list with check boxes.",
         ("- [x] 済んだこと\n- [ ] これからのこと", "- [x] done\n- [ ] to do")),
    ]),
    ("md-code", "コード", "Code", [
        ("``` か ~~~ で囲むとコードブロックです。最初の ``` の後に言語名を書けます。空白4つの字下げもコードブロックです。",
         "Lines fenced by ``` or ~~~ form a code block; a language name may follow the opening fence. Lines indented by four blanks are a code block too.",
         "```c\nint main() {\n  return 0;\n}\n```\n\n    indented code"),
        ("` で囲むと行中のコードです。", "Text between ` is inline code.", ("`printf` を呼ぶ", "call `printf`")),
    ]),
    ("md-rule", "水平線", "Horizontal rule", [
        ("--- *** ___ だけの行は水平線です。", "A line of ---, *** or ___ alone is a horizontal rule.",
         ("上\n\n***\n\n下", "above\n\n***\n\nbelow")),
    ]),
    ("md-table", "表", "Tables", [
        ("| で区切った行の次に区切り行を書くと表になります。区切り行の : で列を寄せます。",
         "Rows divided by | with a delimiter row under the first form a table; colons in the delimiter row align the columns.",
         ("| 名前 | 値 | 備考 |\n|:-----|---:|:---:|\n| a | 1 | 左・右・中央 |\n| b | 22 | |", "| Name | Value | Note |\n|:-----|------:|:----:|\n| a | 1 | left, right, centre |\n| b | 22 | |")),
    ]),
    ("md-inline", "文字の装飾", "Text styles", [
        ("* か _ で強調（斜体）、** か __ で強い強調（太字）、~~ で取り消し線です。\\ の後の記号は記号のまま表示されます。",
         "* or _ emphasise (italic), ** or __ emphasise strongly (bold), ~~ strikes through. A symbol after \\ is shown as it is.",
         ("*斜体* _斜体_ **太字** __太字__ ~~取り消し~~ \\*記号\\*", "*italic* _italic_ **bold** __bold__ ~~deleted~~ \\*asterisks\\*")),
        ("&名前; や &#数字; で文字を書けます。", "&name; and &#number; write characters.", "&copy; &#x41; &#66;"),
    ]),
    ("md-link", "リンク", "Links", [
        ("[[ページ名]] でページへのリンク、[[表示|ページ名]] で表示文字を変えたリンク、[[表示|URL]] で外部へのリンクです。存在しないページはリンクになりません。",
         "[[page name]] links to a page, [[text|page name]] shows other text, [[text|URL]] links outside. A page that does not exist is not linked.",
         ("[[Home]] [[ホーム|Home]] [[ないページ]] [[例|https://example.com/]]", "[[Home]] [[Start|Home]] [[No such page]] [[Example|https://example.com/]]")),
        ("[文字](URL \"タイトル\") でリンク、< > で囲んだ URL やそのままの URL もリンクになります。",
         "[text](URL \"title\") makes a link; a URL in < > or on its own is a link too.",
         ("[例](https://example.com/ \"タイトル\") <https://example.com/> https://example.com/", "[Example](https://example.com/ \"Title\") <https://example.com/> https://example.com/")),
        ("[文字][名前] と [名前]: URL で、URL を別の行にまとめて書けます。",
         "[text][name] with a definition [name]: URL keeps the URL on a line of its own.",
         ("[例][ex] を参照\n\n[ex]: https://example.com/", "see [the example][ex]\n\n[ex]: https://example.com/")),
    ]),
    ("md-image", "画像", "Images", [
        ("![説明](画像のURL) で画像を表示します。", "![description](image URL) shows an image.",
         ("![ロゴ](https://example.com/logo.png)", "![Logo](https://example.com/logo.png)")),
    ]),
    ("md-footnote", "注釈", "Footnotes", [
        ("[^名前] で注釈を参照し、[^名前]: で注釈の文を書きます。注釈はページの最後にまとめて表示されます。",
         "[^name] refers to a footnote and [^name]: writes its text; footnotes are listed at the end of the page.",
         ("本文[^1]の続き\n\n[^1]: 注釈の文", "body text[^1] continued\n\n[^1]: the footnote's text")),
    ]),
    ("md-html", "HTML", "HTML", [
        ("HTML のタグをそのまま書けます（script などの一部のタグは文字として表示されます）。",
         "HTML tags may be written as they are (a few, such as script, are shown as text).",
         ("<kbd>Ctrl</kbd>+<kbd>C</kbd> で<span style=\"color:green\">コピー</span>", "<kbd>Ctrl</kbd>+<kbd>C</kbd> <span style=\"color:green\">copies</span>")),
    ]),
]

TEXT = [
    ("text", "テキスト", "Text", [
        ("書いたとおりに表示されます。記号はそのまま文字として表示され、URL はリンクになります。見出しはありません。",
         "The page is shown as written: symbols stay text and URLs become links. There are no headings.",
         ("<b>太字にはならない</b> & https://example.com/\n  字下げもそのまま", "<b>not bold</b> & https://example.com/\n  indentation kept")),
    ]),
]

NOTATIONS = [
    ("pukiwiki", "PukiWiki風", "PukiWiki style", PUKIWIKI),
    ("markdown", "Markdown風", "Markdown style", MARKDOWN),
    ("text", "テキスト", "Text", TEXT),
]

PAGE_TEXT = {
    "ja": {
        "title": "テキスト整形のルール",
        "intro": "ページは三つの記法のどれかで書きます。記法はページごとに選べます。各項目の左が書き方、右がその表示です。",
        "source": "書き方", "result": "表示", "contents": "目次",
        "plugins": "プラグイン",
        "plugins_intro": "plugin フォルダーのプラグインは PukiWiki風 の記法で使えます。",
        "usage": "使い方", "note": "説明",
    },
    "en": {
        "title": "Notation Rules",
        "intro": "A page is written in one of three notations, chosen per page. In each entry the left side shows what to write, the right side how it is shown.",
        "source": "Write", "result": "Shows", "contents": "Contents",
        "plugins": "Plugins",
        "plugins_intro": "The plugins of the plugin folder work in the PukiWiki-style notation.",
        "usage": "Usage", "note": "Note",
    },
}

PLUGIN_NOTES_JA = {
    "aname": "リンクで #id として飛べるアンカーを置きます。本文があれば本文がアンカーになります。id には英数字と - _ を使います。",
    "br": "段落を分けずに改行します。",
    "clear": "画像やブロックの回り込みを解除します。",
    "color": "文字に色を付けます。色は red のような名前か #rgb / #rrggbb です。",
    "comment": "枠付きのコメントを表示します。本文があるときは引数が題名になり、本文は Wiki の記法で書けます。",
    "contents": "ページの見出しへのリンクをまとめて置きます。引数は見出しの id（目次に出る id）で、20 個まで書けます。",
    "size": "文字の大きさをピクセルで指定します。",
}

STYLE = """
body { font-family: sans-serif; margin: 0 auto; max-width: 60em; padding: 1em 1.5em; line-height: 1.6; }
h1 { font-size: 1.6em; border-bottom: 2px solid #888; }
h2.section { font-size: 1.35em; border-bottom: 1px solid #aaa; margin-top: 2em; }
h3.entry { font-size: 1.1em; margin: 1.5em 0 0.3em; }
table.example { border-collapse: collapse; width: 100%; table-layout: fixed; margin: 0.3em 0 1em; }
table.example > tbody > tr > th { background: rgba(128,128,128,0.15); text-align: left; padding: 0.2em 0.6em; }
table.example > tbody > tr > td { border: 1px solid rgba(128,128,128,0.5); vertical-align: top; padding: 0.4em 0.6em; overflow-wrap: anywhere; }
table.example pre.source { margin: 0; white-space: pre-wrap; font-family: monospace; }
.rendered table { border-collapse: collapse; }
.rendered th, .rendered td { border: 1px solid rgba(128,128,128,0.6); padding: 0.1em 0.5em; }
.rendered blockquote { border-left: 4px solid rgba(128,128,128,0.5); margin-left: 0; padding-left: 1em; }
.rendered pre { background: rgba(128,128,128,0.12); padding: 0.4em; }
.rendered h1, .rendered h2, .rendered h3, .rendered h4, .rendered h5, .rendered h6 { margin: 0.3em 0; }
.rendered img { max-width: 100%; }
nav.toc > ul { columns: 2; } nav.toc > ul > li { break-inside: avoid; }
@media (prefers-color-scheme: dark) { body { background: #1f1f1f; color: #eee; } a { color: #96bcf0; } }
"""


def convert(cli, notation, text, wiki):
    result = subprocess.run([cli, "convert", "--notation", notation, "--wiki", wiki, "--no-heading-ids",
                             "--plugins", os.path.join(RESOURCES, "plugin")],
                            input=text.encode("utf-8"), capture_output=True, check=True)
    return result.stdout.decode("utf-8").replace("\r\n", "\n")


def pick(example, lang):
    if isinstance(example, tuple):
        return example[0] if lang == "ja" else example[1]
    return example


def example_table(cli, wiki, notation, text, words):
    rendered = convert(cli, notation, text, wiki)
    return ('<table class="example"><tbody><tr><th>%s</th><th>%s</th></tr>\n<tr><td><pre class="source">%s</pre></td>'
            '<td><div class="rendered">\n%s</div></td></tr></tbody></table>\n'
            % (words["source"], words["result"], html.escape(text, quote=False), rendered))


def load_plugins():
    plugins = []
    folder = os.path.join(RESOURCES, "plugin")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json"):
            with open(os.path.join(folder, name), encoding="utf-8") as file:
                plugins.append(json.load(file)["FPlugin"])
    return plugins


def page(cli, wiki, lang):
    words = PAGE_TEXT[lang]
    out = ['<!DOCTYPE html>\n<html lang="%s">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n'
           '<style>%s</style>\n</head>\n<body>\n<h1>%s</h1>\n<p>%s</p>\n'
           % (lang, words["title"], STYLE, words["title"], words["intro"])]
    toc = ['<nav class="toc"><h2>%s</h2>\n<ul>\n' % words["contents"]]
    body = []
    for notation, title_ja, title_en, entries in NOTATIONS:
        title = title_ja if lang == "ja" else title_en
        toc.append('<li><a href="#%s">%s</a><ul>\n' % (notation, title))
        body.append('<h2 class="section" id="%s">%s</h2>\n' % (notation, title))
        for entry_id, entry_ja, entry_en, examples in entries:
            entry_title = entry_ja if lang == "ja" else entry_en
            toc.append('<li><a href="#%s">%s</a></li>\n' % (entry_id, entry_title))
            body.append('<h3 class="entry" id="%s">%s</h3>\n' % (entry_id, entry_title))
            for note_ja, note_en, example in examples:
                body.append("<p>%s</p>\n" % html.escape(note_ja if lang == "ja" else note_en, quote=False))
                body.append(example_table(cli, wiki, notation, pick(example, lang), words))
        toc.append("</ul></li>\n")
    toc.append('<li><a href="#plugins">%s</a></li>\n</ul></nav>\n' % words["plugins"])
    body.append('<h2 class="section" id="plugins">%s</h2>\n<p>%s</p>\n' % (words["plugins"], words["plugins_intro"]))
    for plugin in load_plugins():
        name = plugin["FName"]
        note = PLUGIN_NOTES_JA.get(name, plugin["FNote"]) if lang == "ja" else plugin["FNote"]
        body.append('<h3 class="entry" id="plugin-%s">%s</h3>\n<p>%s: <code>%s</code></p>\n<p>%s</p>\n'
                    % (name, name, words["usage"], html.escape(plugin["FUsage"], quote=False), html.escape(note, quote=False)))
        body.append(example_table(cli, wiki, "pukiwiki", plugin["FExample"], words))
    out += toc + body
    out.append("</body>\n</html>\n")
    return "".join(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-notation-help.py PATH-TO-brisko-cli")
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        # A wiki with the page the link examples point at.
        wiki = os.path.join(folder, "help.wiki")
        subprocess.run([cli, "new", wiki], check=True, capture_output=True)
        subprocess.run([cli, "add", wiki, "Home"], input=b"", check=True, capture_output=True)
        os.makedirs(os.path.join(RESOURCES, "notation"), exist_ok=True)
        for lang in ("ja", "en"):
            with open(os.path.join(RESOURCES, "notation", lang + ".html"), "w", encoding="utf-8", newline="\n") as file:
                file.write(page(cli, wiki, lang))


if __name__ == "__main__":
    main()
