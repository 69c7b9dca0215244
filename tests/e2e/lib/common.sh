# What the end-to-end scenarios share: the opening as a child plays it on a
# first start, and reading a value out of a run's dumps.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Scenario steps from the title to the animal choice: the film started and closed.
OPENING_TO_CHOICE='{"wait": 3000}, {"click": "pomvale.mainCont.screenBase.firstScreen"}, {"wait": 12000},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"}, {"wait": 600},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"}, {"wait": 500},
  {"click": [200, 200]}, {"wait": 2500}'
# ... on a first start: the hippo chosen, the nickname "Léa" typed, then the map.
OPENING_TO_MAP="$OPENING_TO_CHOICE,
  {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1\"}, {\"wait\": 300},
  {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.nickNamePan.nickNameEditor.txt\"},
  {\"type\": \"Léa\"}, {\"key\": \"Enter\"}, {\"wait\": 1500},
  {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1\"}, {\"wait\": 3000}"
# ... for a returning child, whose save has the nickname: the hippo, then the map.
RETURN_TO_MAP="$OPENING_TO_CHOICE,
  {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1\"}, {\"wait\": 3000}"
# ... and on into the hippo's care scene, the first day's greeting closed.
OPENING_TO_CARE="$OPENING_TO_MAP,
  {\"click\": \"pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott\"}, {\"wait\": 700},
  {\"click\": \"pomvale.mainCont.infoPan.mc.bott\"}, {\"wait\": 5000}"

# The six animals' types, by their numbers.
ANIMAL_TYPES=(hippo madma nary afrika dama atlas)

# common_first_start BINARY WORK: a first start played to the map into WORK/data,
# the hippo taken into care; its output in WORK/first.
common_first_start() {
  printf '{"seed": 7, "steps": [%s, {"dump": "map"}]}\n' "$OPENING_TO_MAP" >"$2/first.json"
  "$1" --headless --web-entry --data-dir "$2/data" --script "$2/first.json" >"$2/first" 2>&1 ||
    fail "the first start failed: $(cat "$2/first")"
  grep -q '"arAnimalsWhichChoosen":\[{"num":0' "$2/first" || fail "the hippo was not taken into care"
}

# common_in_care NUM...: the save's list of animals in care holding these animals, as SQL.
common_in_care() {
  local num chosen
  chosen=$(for num in "$@"; do
    printf '{"num":%d,"typeAnimal":"type_animal_is_%s"}\n' "$num" "${ANIMAL_TYPES[$num]}"
  done | paste -sd, -)
  echo "UPDATE entries SET value = '[$chosen]' WHERE key = 'arAnimalsWhichChoosen';"
}

# common_field OUT LABEL EXPR: EXPR (Python, on the dump `d`) of the dump LABEL in the file OUT.
common_field() {
  python3 -c 'import json,sys
for line in open(sys.argv[1]):
    d = json.loads(line)
    if d.get("dump") == sys.argv[2]: print(eval(sys.argv[3])); break' "$@"
}
