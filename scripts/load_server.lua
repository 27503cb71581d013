-- wrk script for scripts/load_server.sh. Arguments after "--":
--   MODE TOKENS_FILE COUNT
-- MODE "rank": ranking requests from COUNT players in turn, the five boards
--              in turn; "join": the first COUNT players join tournament 1
--              (run it with one thread);
-- "fish": the first COUNT players submit fish to tournament 1;
-- "const": the same fish requests to /constant (the HTTP ceiling).
-- Every reply is checked; done() prints "OK n" and "BAD n".

local threads = {}

function setup(thread)
  thread:set("tid", #threads)
  table.insert(threads, thread)
end

local queries = {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT",
                 "GET_FISH_WEEKLY_RECORDS", "GET_TOTAL_RECORDS_RANKING"}

function init(args)
  mode = args[1]
  local limit = tonumber(args[3])
  ids, tokens = {}, {}
  for line in io.lines(args[2]) do
    local id, token = line:match("^(%d+) (%x+)$")
    if id then
      table.insert(ids, id)
      table.insert(tokens, token)
      if #ids >= limit then break end
    end
  end
  n = tid  -- threads start at different players
  ok, bad = 0, 0
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end

function request()
  local i = (n % #ids) + 1
  n = n + 1
  local body
  if mode == "rank" then
    body = "QUERY=" .. queries[(n % #queries) + 1] .. "&PLAYER_ID=" .. ids[i]
  elseif mode == "join" then
    body = "QUERY=JOIN_TOURNAMENT&PLAYER_ID=" .. ids[i] .. "&TOURNAMENT_ID=1"
  else
    body = string.format("QUERY=ADD_TOURNAMENT_FISH&PLAYER_ID=%s&TOURNAMENT_ID=1&FISH_WEIGHT=0.%02d&FISH_ID=0",
                         ids[i], 1 + n % 50)
  end
  local path = mode == "const" and "/constant" or "/Reedwater/connector43.php"
  return wrk.format("POST", path, nil, body .. "&TOKEN=" .. tokens[i])
end

function response(status, headers, body)
  local good
  if mode == "rank" then
    good = status == 200 and body ~= "ERROR"
  else
    good = status == 200 and body == "1\n"
  end
  if good then ok = ok + 1 else bad = bad + 1 end
  -- With several connections the last players' replies may come after
  -- refused second tries of the first ones: stop once all have joined.
  if mode == "join" and (ok >= #ids or ok + bad >= 2 * #ids) then wrk.thread:stop() end
end

function done(summary, latency, requests)
  local o, b = 0, 0
  for _, t in ipairs(threads) do
    o = o + t:get("ok")
    b = b + t:get("bad")
  end
  io.write(string.format("OK %d\nBAD %d\n", o, b))
  io.write(string.format("P50_US %d\nP99_US %d\n", latency:percentile(50), latency:percentile(99)))
end
